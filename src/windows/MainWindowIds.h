#pragma once
// Element ids, string ids, timers and geometry of the main installer window
// (layout 11001). Its step reports are those of report/ReportSteps.h.

#include <windows.h>

namespace mainwnd {

// Elements.
constexpr UINT kCloseButton = 1;
constexpr UINT kMinimizeButton = 2;
constexpr UINT kFailureImage = 3;
constexpr UINT kLowerPanel = 6;
constexpr UINT kBannerA = 10;
constexpr UINT kBannerB = 11;
constexpr UINT kStartBanner = 12;
constexpr UINT kBannerText = 13;
constexpr UINT kInstallText = 14;
constexpr UINT kStartPage = 100;
constexpr UINT kInstallButton = 101;
constexpr UINT kSettingsToggle = 102;
constexpr UINT kDisagreeButton = 103;
constexpr UINT kBrowseButton = 104;
constexpr UINT kSettingsArrow = 107;
constexpr UINT kAgreementLink = 111;
constexpr UINT kPrivacyLink = 112;
constexpr UINT kPathMessageBase = 150;  // + the path check's code 1..5
constexpr UINT kProgressPage = 200;
constexpr UINT kPercentText = 202;
constexpr UINT kBarValue = 206;
constexpr UINT kBarMarker = 207;
constexpr UINT kFailurePage = 500;
constexpr UINT kLeaveButton = 501;
constexpr UINT kFailureText = 509;
constexpr UINT kCheckAssociate = 701;
constexpr UINT kCheckConverter = 702;
constexpr UINT kCheckEbook = 703;

// Strings.
constexpr int kStrProductName = 1000;
constexpr int kStrInstallerName = 1001;
constexpr int kStrChooseFolder = 20011;
constexpr int kStrInstallFailed = 20019;
constexpr int kStrAlreadyInstalled = 20023;
constexpr int kStrConfirmLeave = 20024;
constexpr int kStrOk = 20027;
constexpr int kStrCancel = 20028;
constexpr int kStrNetworkDown = 20035;
constexpr int kStrFailureUnused = 20036;
constexpr int kStrExitInstall = 20038;
constexpr int kStrInstalling = 30009;

// Timers.
constexpr UINT_PTR kTimerFinalCreep = 1;
constexpr UINT_PTR kTimerBanner = 2;
constexpr UINT_PTR kTimerFakeProgress = 3;
constexpr UINT kFinalCreepMs = 1000;
constexpr UINT kBannerMs = 3000;
constexpr UINT kFakeFastMs = 100;
constexpr UINT kFakeSlowMs = 300;
constexpr unsigned kFakeSlowFrom = 40;
constexpr unsigned kFakeStop = 95;
constexpr unsigned kDownloadDonePercent = 95;

// Geometry at 96 DPI: the bar runs from x 50 to 630 of the progress page; the
// settings panel adds 105 pixels at the bottom.
constexpr int kBarLeft = 50;
constexpr int kBarWidth = 580;
constexpr int kMarkerMinX = 60;
constexpr int kSettingsHeight = 105;

}  // namespace mainwnd
