#pragma once
// The hardware components of the machine's did, each as the text the digest
// takes; empty when the component cannot be read.

#include <string>

namespace torva {

std::wstring QueryProcessorId();      // CPUID leaf 1
std::wstring QueryDiskModel();        // model text of the disk query
std::wstring QueryMainboardSerial();  // first base board's serial number, spaces removed
std::wstring
QueryAdapterAddress();             // permanent address of the first PCI or USB adapter that answers
std::wstring QuerySoundCaption();  // caption of the first sound device

}  // namespace torva
