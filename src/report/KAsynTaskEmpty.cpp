/*
 * Keeps the parameter for the task, and ends the task by deleting it.
 */
#include "report/KAsynTaskEmpty.h"

int KAsynTaskEmpty::SetParam(int param) {
    m_nParam = param;
    return 0;
}

int KAsynTaskEmpty::Release() {
    delete this;
    return 0;
}
