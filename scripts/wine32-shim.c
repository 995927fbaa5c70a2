/*
 * Preloaded into every process of the 32-bit Wine that runs under qemu-i386
 * (see wine32-setup.sh, which builds it and names it in the tree's
 * /etc/ld.so.preload). It mends two things the emulator does differently from
 * a 32-bit kernel:
 *
 * - Fault signals arrive with a trap number of -1 in the signal context. Wine
 *   decides by the trap number what a fault was, so every page fault would
 *   read as an illegal instruction. The fault handlers are wrapped and the
 *   trap number is filled in from the signal and its code.
 *
 * - The emulator keeps one descriptor table for all threads. A thread storage
 *   selector in the global table therefore points at whichever thread set it
 *   last once it is reloaded (on every return from a signal handler, and by
 *   Wine's own handlers). So the shared global slot Wine would take for %fs is
 *   refused (Wine then gives each thread its own local-table selector), and
 *   every thread's %gs (the C library's thread block) moves to a local-table
 *   entry of its own. Wine keeps the entries below 512 free for exactly this
 *   when it finds %gs in the local table.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <ucontext.h>
#include <asm/ldt.h>

enum { NR_modify_ldt = 123, NR_set_thread_area = 243 };
enum { FIRST_SLOT = 1, LAST_SLOT = 511 }; /* Wine allocates from 512 up */

static long raw_syscall3(long nr, long a, long b, long c) {
    long ret;
    __asm__ volatile("int $0x80" : "=a"(ret) : "0"(nr), "b"(a), "c"(b), "d"(c) : "memory");
    return ret;
}

static inline unsigned short get_gs(void) {
    unsigned short sel;
    __asm__ volatile("movw %%gs, %0" : "=r"(sel));
    return sel;
}

static inline void set_gs(unsigned short sel) {
    __asm__ volatile("movw %0, %%gs" : : "r"(sel) : "memory");
}
static inline void set_fs(unsigned short sel) {
    __asm__ volatile("movw %0, %%fs" : : "r"(sel) : "memory");
}

/* The C library's thread block starts with a pointer to itself. */
static inline uintptr_t thread_block(void) {
    uintptr_t p;
    __asm__ volatile("movl %%gs:0, %0" : "=r"(p));
    return p;
}

static void fill_desc(struct user_desc* d, unsigned entry, uintptr_t base) {
    memset(d, 0, sizeof *d);
    d->entry_number = entry;
    d->base_addr = base;
    d->limit = 0xfffff;
    d->seg_32bit = 1;
    d->limit_in_pages = 1;
    d->useable = 1;
}

/* ---- local-table slots for %gs ---- */

static volatile int slot_lock;
static unsigned char slot_used[LAST_SLOT + 1];
static unsigned next_slot = FIRST_SLOT;
static unsigned short libc_gdt_sel; /* the C library's global selector */
static pthread_key_t slot_key;

static void lock(volatile int* l) {
    while (__sync_lock_test_and_set(l, 1)) __asm__ volatile("pause");
}
static void unlock(volatile int* l) {
    __sync_lock_release(l);
}

/* Slots are handed out round robin, so a slot is reused long after the thread
 * that released it has ended. */
static unsigned take_slot(void) {
    unsigned i, idx = 0;
    lock(&slot_lock);
    for (i = 0; i < LAST_SLOT; i++) {
        unsigned cand = FIRST_SLOT + (next_slot - FIRST_SLOT + i) % LAST_SLOT;
        if (!slot_used[cand]) {
            idx = cand;
            break;
        }
    }
    if (idx) {
        slot_used[idx] = 1;
        next_slot = idx + 1 > LAST_SLOT ? FIRST_SLOT : idx + 1;
    }
    unlock(&slot_lock);
    return idx;
}

static void release_slot(void* p) {
    unsigned idx = (unsigned)(uintptr_t)p;
    lock(&slot_lock);
    slot_used[idx] = 0;
    unlock(&slot_lock);
}

/* Moves the calling thread's %gs into a local-table entry of its own. Runs
 * while %gs still holds the base the emulator loaded for this thread. */
static void own_gs(void) {
    struct user_desc d;
    unsigned idx;
    if (get_gs() & 4)
        return; /* already local */
    if (!(idx = take_slot()))
        return;
    fill_desc(&d, idx, thread_block());
    if (raw_syscall3(NR_modify_ldt, 1, (long)&d, sizeof d) < 0) {
        release_slot((void*)(uintptr_t)idx);
        return;
    }
    set_gs((unsigned short)((idx << 3) | 7));
    pthread_setspecific(slot_key, (void*)(uintptr_t)idx);
}

/* ---- thread creation ---- */

typedef int (*pthread_create_fn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
static pthread_create_fn real_pthread_create;
static volatile int create_lock;

struct start {
    void* (*fn)(void*);
    void* arg;
    sigset_t mask;
};

static void* thread_start(void* p) {
    struct start s = *(struct start*)p;
    free(p);
    own_gs();
    pthread_sigmask(SIG_SETMASK, &s.mask, NULL);
    return s.fn(s.arg);
}

/* The C library builds the new thread's descriptor from the number of the
 * caller's %gs selector, and the emulator loads the child's %gs from that
 * selector: around the call the caller is back on the global selector, with
 * the global slot pointing at its own block. Signals stay blocked meanwhile
 * (a reload would read the child's base) and in the child until it has its
 * own entry. */
int pthread_create(pthread_t* t, const pthread_attr_t* attr, void* (*fn)(void*), void* arg) {
    struct start* s;
    sigset_t all, old;
    struct user_desc d;
    unsigned short mine = get_gs();
    int ret;

    if (!real_pthread_create)
        real_pthread_create = (pthread_create_fn)dlsym(RTLD_NEXT, "pthread_create");
    if (!libc_gdt_sel || !(mine & 4))
        return real_pthread_create(t, attr, fn, arg);
    if (!(s = malloc(sizeof *s)))
        return EAGAIN;
    s->fn = fn;
    s->arg = arg;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    s->mask = old;
    lock(&create_lock);
    fill_desc(&d, libc_gdt_sel >> 3, thread_block());
    raw_syscall3(NR_set_thread_area, (long)&d, 0, 0);
    set_gs(libc_gdt_sel);
    ret = real_pthread_create(t, attr, thread_start, s);
    set_gs(mine);
    unlock(&create_lock);
    if (ret)
        free(s);
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    return ret;
}

/* ---- the shared global slot for %fs ---- */

typedef long (*syscall_fn)(long, ...);

long syscall(long nr, ...) {
    static syscall_fn real;
    long a[6];
    va_list ap;
    int i;

    va_start(ap, nr);
    for (i = 0; i < 6; i++) a[i] = va_arg(ap, long);
    va_end(ap);
    if (nr == NR_set_thread_area && a[0] &&
        ((struct user_desc*)a[0])->entry_number == (unsigned)-1) {
        errno = ENOSYS;
        return -1;
    }
    if (!real)
        real = (syscall_fn)dlsym(RTLD_NEXT, "syscall");
    return real(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
}

/* ---- trap numbers of fault signals ---- */

typedef void (*sigaction_handler)(int, siginfo_t*, void*);
typedef int (*sigaction_fn)(int, const struct sigaction*, struct sigaction*);
static sigaction_handler fault_handlers[_NSIG];

static int is_fault(int sig) {
    return sig == SIGSEGV || sig == SIGILL || sig == SIGBUS || sig == SIGFPE || sig == SIGTRAP;
}

static int trap_number(int sig, const siginfo_t* info) {
    switch (sig) {
        case SIGSEGV:
            return info->si_code == SI_KERNEL ? 13 : 14; /* protection / page fault */
        case SIGBUS:
            return 14;
        case SIGILL:
            return 6; /* invalid opcode */
        case SIGTRAP:
            return info->si_code == TRAP_TRACE ? 1 : 3; /* single step / breakpoint */
        case SIGFPE:
            if (info->si_code == FPE_INTDIV)
                return 0;
            if (info->si_code == FPE_INTOVF)
                return 4;
            return 16; /* x87 error */
    }
    return -1;
}

static void fault_handler(int sig, siginfo_t* info, void* ctx) {
    ucontext_t* uc = ctx;
    greg_t trap = uc->uc_mcontext.gregs[REG_TRAPNO];
    if (trap < 0 || trap > 31)
        uc->uc_mcontext.gregs[REG_TRAPNO] = trap_number(sig, info);
    fault_handlers[sig](sig, info, ctx);
}

int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
    static sigaction_fn real;
    sigaction_handler prev;
    struct sigaction mine;
    int ret;

    if (!real)
        real = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");
    if (sig <= 0 || sig >= _NSIG || !is_fault(sig))
        return real(sig, act, old);
    prev = fault_handlers[sig];
    if (act && (act->sa_flags & SA_SIGINFO)) {
        mine = *act;
        mine.sa_sigaction = fault_handler;
        fault_handlers[sig] = act->sa_sigaction;
        ret = real(sig, &mine, old);
    } else {
        ret = real(sig, act, old);
    }
    if (ret == 0 && old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == fault_handler)
        old->sa_sigaction = prev;
    return ret;
}

__attribute__((constructor)) static void shim_init(void) {
    unsigned short gs = get_gs();
    pthread_key_create(&slot_key, release_slot);
    /* The preloader put its own global slot in %fs; Wine would keep it. */
    set_fs(0);
    if (gs && !(gs & 4)) {
        libc_gdt_sel = gs;
        own_gs();
    }
}
