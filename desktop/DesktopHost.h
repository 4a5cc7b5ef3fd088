#pragma once
// One run of the kettlebrook program: plays the device's host around the native library
// (start entry, the application's hooks, the host bridge's answers), steps the frames in a
// window or headless, plays the script and writes the trace, screenshots and stats.
#include <atomic>
#include <memory>
#include <string>

#include "desktop/FrameStats.h"
#include "desktop/HostOptions.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/TraceWriter.h"
#include "desktop/WindowView.h"
#include "engine/backend/sdl/SdlSoftwareCanvas.h"
#include "engine/core/Application.h"
#include "engine/platform/RecordingHostBridge.h"

namespace desktop {

// Exit codes: 0 for a run that went as asked; 2 when it is refused before the game starts (an
// option, the script, a folder, the trace file); 1 when the game cannot start (no window, no
// application) or something the run was to write was not written (a trace write, a
// screenshot); else 128 + N when signal N (SIGINT, SIGTERM) ended it.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitSignalBase = 128;

class DesktopHost : private ScriptTarget, private WindowEvents {
  public:
    explicit DesktopHost(HostOptions options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs to the end; messages for the user go to stderr. Returns the exit code.
    int run();

  private:
    int start();
    void loopHeadless();
    void loopWindow();
    // One host frame of 1/60 s: the script's commands before it, the engine's frame, the
    // observing commands after it.
    // Returns its work time in microseconds, or -1 when a quit came before the frame.
    double runFrame();
    // Why the game loop is to end now ("" while it goes on): a stop signal, the window closed, a
    // quit, the game's end, --until or the script's end. The trace's end line carries it.
    std::string stopReason() const;
    bool shouldStop() const { return !stopReason().empty(); }
    // Seconds of host frames run so far: the clock of script times.
    double hostTime() const;
    // Says once why the trace is incomplete, when it is.
    void reportTraceFailure();
    // Tears the game down; after a game loop, the trace's last line is its end.
    void finish();
    void recordEnd();

    // ScriptTarget and WindowEvents
    void touchDown(engine::Vec2 p) override;
    void touchMove(engine::Vec2 p) override;
    void touchUp(engine::Vec2 p) override;
    void keyBack() override;
    void hostCall(const std::string& method) override;
    void background() override;
    void foreground() override;
    void setOnline(bool online) override;
    void dump() override;
    void screenshot(const std::string& file) override;
    void quit() override { quit_ = true; }
    void closeRequested() override {
        quit_ = true;
        windowClosed_ = true;
    }

    HostOptions options_;
    ScriptPlayer player_;
    TraceWriter trace_;
    std::unique_ptr<FrameStats> stats_;
    engine::RecordingHostBridge* bridge_ = nullptr;
    std::unique_ptr<engine::Application> ownedApp_;
    engine::Application* app_ = nullptr;
    std::unique_ptr<WindowView> window_;
    std::unique_ptr<engine::SdlSoftwareCanvas> canvas_;
    bool sdlStarted_ = false;
    bool started_ = false;
    long long hostFrame_ = 0;
    bool quit_ = false;
    bool windowClosed_ = false;
    bool outputFailed_ = false;
    bool traceFailureSaid_ = false;
    bool inBackground_ = false;
    std::string endReason_; // set when the game loop has ended
    // Events recorded while a frame is being prepared carry that frame's time.
    std::atomic<double> stampFloor_{0};
};

// Parses the options and runs; what main() does.
int hostMain(int argc, char** argv);

} // namespace desktop
