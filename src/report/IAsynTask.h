#pragma once
// A fire-and-forget task run once on a thread of its own by the task manager.

class IAsynTask {
public:
    virtual int SetParam(int param) = 0;  // for the task's own use; returns 0
    virtual int Run() = 0;                // the work, on the task's thread
    virtual int Reserved() = 0;           // returns 0; nothing calls it
    virtual int Stop() = 0;               // called before the item waits for the thread
    virtual int Release() = 0;            // destroys the task; it must not be touched afterwards

protected:
    virtual ~IAsynTask() = default;  // tasks are destroyed through Release only
};
