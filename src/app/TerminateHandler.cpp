// The handler std::terminate calls by default, replacing the runtime's own
// verbose one: that one links the C++ name demangler (about 46 KB of the
// shipped executable) for a message that a GUI program's absent console never
// shows. This one says the same on stderr, with the type's raw name, then
// aborts like the original. It is linked into the executable itself, ahead of
// the runtime library, so that the runtime's copy is never pulled in.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    static bool s_bTerminating = false;
    if (s_bTerminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    s_bTerminating = true;
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) {
        std::fputs("terminate called without an active exception\n", stderr);
        std::abort();
    }
    std::fputs("terminate called after throwing an instance of '", stderr);
    std::fputs(type->name(), stderr);
    std::fputs("'\n", stderr);
    try {
        throw;
    } catch (const std::exception& e) {
        std::fputs("  what():  ", stderr);
        std::fputs(e.what(), stderr);
        std::fputs("\n", stderr);
    } catch (...) {
    }
    std::abort();
}

}  // namespace __gnu_cxx
