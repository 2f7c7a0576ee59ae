#pragma once
// What the libraries that tests preload below the program (LD_PRELOAD) share: the functions they
// put in the C library's place are exported, and call the C library's own in turn.

#include <dlfcn.h>

#define EXPORTED __attribute__((visibility("default")))

// The C library's own function of that name, found once.
#define REAL(name)                                                                                 \
    ({                                                                                             \
        static __typeof__(&name) real_;                                                            \
        if (!real_)                                                                                \
            real_ = (__typeof__(&name))dlsym(RTLD_NEXT, #name);                                    \
        real_;                                                                                     \
    })
