/*
 * Tests a value against a Like pattern. It first compiles the pattern into elements that each take
 * one character, except a run of any length. It then walks the value and the elements together,
 * keeping one point to back-track to.
 */
#include "platform/jet/jetlike.h"

#include <QList>
#include <QString>

namespace nelbo::jet {

namespace {

struct Element {
    enum Kind { Literal, AnyOne, Digit, AnyRun, Set } kind = Literal;
    QChar ch;
    QString set; // pairs of (from, to)
    bool negated = false;
};

QChar fold(QChar c)
{
    return c.toCaseFolded();
}

QList<Element> compile(QStringView p)
{
    QList<Element> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        Element e;
        if (c == QLatin1Char('%') || c == QLatin1Char('*')) {
            // Adjacent % or * collapse into one run, since two runs in a row match nothing that
            // one does not.
            if (!out.isEmpty() && out.last().kind == Element::AnyRun)
                continue;
            e.kind = Element::AnyRun;
        } else if (c == QLatin1Char('_')) {
            e.kind = Element::AnyOne;
        } else if (c == QLatin1Char('#')) {
            e.kind = Element::Digit;
        } else if (c == QLatin1Char('[')) {
            // A ] right after [ is searched past, so it stands for itself inside the list.
            const qsizetype close = p.indexOf(QLatin1Char(']'), i + 1 < p.size() && p[i + 1] == QLatin1Char(']') ? i + 2 : i + 1);
            // An unclosed [ is an ordinary character.
            if (close < 0) {
                e.ch = fold(c);
            } else {
                QStringView body = p.mid(i + 1, close - i - 1);
                e.kind = Element::Set;
                if (!body.isEmpty() && body[0] == QLatin1Char('!')) {
                    e.negated = true;
                    body = body.mid(1);
                }
                for (qsizetype k = 0; k < body.size(); ++k) {
                    QChar from = fold(body[k]);
                    QChar to = from;
                    // A - forms a range only with a character on each side, so in [a-] it is
                    // literal.
                    if (k + 2 < body.size() && body[k + 1] == QLatin1Char('-')) {
                        to = fold(body[k + 2]);
                        k += 2;
                    }
                    e.set += from;
                    e.set += to;
                }
                i = close;
            }
        } else {
            e.ch = fold(c);
        }
        out.append(e);
    }
    return out;
}

bool matchesOne(const Element& e, QChar c)
{
    switch (e.kind) {
    case Element::Literal:
        return fold(c) == e.ch;
    case Element::AnyOne:
        return true;
    case Element::Digit:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case Element::Set: {
        const QChar f = fold(c);
        bool in = false;
        // The loop stops at the first pair that holds the folded character; for [!] the list is
        // empty, so every character matches.
        for (qsizetype k = 0; k + 1 < e.set.size() && !in; k += 2)
            in = f >= e.set[k] && f <= e.set[k + 1];
        return in != e.negated;
    }
    case Element::AnyRun:
        // Runs are handled by jetLike's back-tracking and never consume a character here.
        return false;
    }
    return false;
}

} // namespace

bool jetLike(QStringView value, QStringView pattern)
{
    const QList<Element> p = compile(pattern);
    // Greedy matching with one back-track point: enough since every other element takes one character.
    qsizetype v = 0, e = 0, starE = -1, starV = 0;
    while (v < value.size()) {
        if (e < p.size() && p[e].kind == Element::AnyRun) {
            starE = e++;
            starV = v;
        } else if (e < p.size() && matchesOne(p[e], value[v])) {
            ++e;
            ++v;
        } else if (starE >= 0) {
            // Let the last run take one more value character and retry the elements after it. For
            // value abc and pattern a*c, b fails against c, so the run takes b and then c matches.
            e = starE + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    // Trailing runs may match nothing, so value abc matches abc*.
    while (e < p.size() && p[e].kind == Element::AnyRun)
        ++e;
    return e == p.size();
}

} // namespace nelbo::jet
