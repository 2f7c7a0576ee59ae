#pragma once
// A call from a lower folder up into a later one: the later folder installs it at start-up and
// tests install their own, so the folders keep their order. Calling a hook that nothing
// installed is a fault of the program, never a quiet no-op: a debug build, or any run with
// NELBO_TEST set, stops with the hook's name; a release build logs a warning and goes on as if
// the call did nothing, giving a value-initialised result.

#include <functional>
#include <type_traits>
#include <utility>

namespace nelbo {

// Reports a call of the hook `name` that nothing installed (see above).
void HookMissing(const char* name);

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    explicit Hook(const char* name) : m_name(name) {}

    // Installs `call`; an empty one uninstalls.
    Hook& operator=(std::function<R(Args...)> call)
    {
        m_call = std::move(call);
        return *this;
    }

    bool installed() const { return static_cast<bool>(m_call); }

    R operator()(Args... args) const
    {
        if (!m_call) {
            HookMissing(m_name);
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return m_call(std::forward<Args>(args)...);
    }

private:
    const char* m_name;
    std::function<R(Args...)> m_call;
};

} // namespace nelbo
