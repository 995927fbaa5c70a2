/*
 * Gives each IAsynTask method a body that returns 0, so a task overrides only what it needs.
 * Copying is deleted, and the destructor is reached only through Release.
 */
#pragma once
// Do-nothing defaults for tasks; concrete tasks override Run.

#include "report/IAsynTask.h"

class KAsynTaskEmpty : public IAsynTask {
public:
    KAsynTaskEmpty() = default;
    KAsynTaskEmpty(const KAsynTaskEmpty&) = delete;
    KAsynTaskEmpty& operator=(const KAsynTaskEmpty&) = delete;

    int SetParam(int param) override;
    int Run() override { return 0; }
    int Reserved() override { return 0; }
    int Stop() override { return 0; }
    int Release() override;

protected:
    ~KAsynTaskEmpty() override = default;

    int m_nParam = 0;
};
