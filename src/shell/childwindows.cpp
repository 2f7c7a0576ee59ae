/*
 * Holds the program's one set of child-window factory hooks, created on first use.
 */
#include "shell/childwindows.h"

namespace nelbo {

ChildWindowFactories& childWindows()
{
    static ChildWindowFactories factories;
    return factories;
}

} // namespace nelbo
