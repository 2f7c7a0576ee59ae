// Waits at most one second on the condition variable until done holds.
void f(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, const bool& done)
{
    changed.wait_for(lock, std::chrono::seconds(1), [&] { return done; });
}
