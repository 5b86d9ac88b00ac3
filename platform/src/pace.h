// Drawing at the pace of the system the saver was made for. Each drawing
// call is charged what it costs under Wine on Windows' GDI; between
// stretches of drawing the display waits until its clock has caught up with
// what the calls charged since drawing began, so that a long computation
// such as a wash takes as long as it would there, and the processor sleeps
// meanwhile instead of finishing at once.
#ifndef KESTROVA_PLATFORM_PACE_H
#define KESTROVA_PLATFORM_PACE_H

#include <win32_test.h>

#include <cstdint>
#include <optional>

namespace platform {

class Pace {
public:
    // Shorter waits are left for later: the calls go on, and the wait is
    // made once the lead is this long, so that a display wakes at most about
    // as often as it shows frames (every 16 ms) and the processor sleeps
    // in between.
    static constexpr int64_t kShortestWait = 8'000'000;  // ns

    explicit Pace(const win32test::CallCosts& costs) : costs_(costs) {}

    const win32test::CallCosts& Costs() const { return costs_; }
    void Charge(uint32_t nanoseconds) { charged_ += nanoseconds; }
    // Counting starts afresh at a time (ns on the display's clock): after
    // an idle wait nothing is owed, since the calls' time has passed.
    void Restart(int64_t now) {
        start_ = now;
        charged_ = 0;
    }
    // How long the display must wait at a time for the calls charged so far
    // to have taken their time; 0 when it need not wait yet.
    int64_t WaitAt(int64_t now) const {
        int64_t lead = start_ + charged_ - now;
        return lead >= kShortestWait ? lead : 0;
    }

private:
    win32test::CallCosts costs_;
    int64_t start_ = 0;
    int64_t charged_ = 0;
};

// The costs a display on a real screen charges: those measured under Wine,
// unless KESTROVA_PACE=native asks for the calls' own speed (none). Any other
// value ends the process with a message.
std::optional<win32test::CallCosts> PaceFromEnvironment();

}  // namespace platform

#endif
