#pragma once
// A check that a statement raises the program's error of a given number.

#include "platform/win/vberror.h"

#include <QTest>

// Checks that `expr` raises a VbError with the number `expected`.
#define QVERIFY_VBERROR(expr, expected)                                                                                \
    do {                                                                                                               \
        long got_ = 0;                                                                                                 \
        try {                                                                                                          \
            expr;                                                                                                      \
        } catch (const nelbo::VbError& e_) {                                                                           \
            got_ = e_.number();                                                                                        \
        }                                                                                                              \
        QCOMPARE(got_, long(expected));                                                                                \
    } while (0)
