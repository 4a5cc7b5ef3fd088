#include "desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "desktop/GameAssetCheck.h"
#include "desktop/NativeLibrary.h"
#include "desktop/RunSignals.h"
#include "desktop/ScriptParser.h"
#include "desktop/TreeDump.h"
#include "desktop/WebBase.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlOffscreenRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Recorder.h"
#include "game/CreateApplication.h"
#include "shell/AdConfiguration.h"
#include "shell/ShellHooks.h"

namespace desktop {

namespace {

constexpr double kStep = engine::Director::kFrameSeconds;
constexpr double kEpsilon = 1e-6;
// A longer pause (a debugger, a dragged window) is not caught up frame by frame.
constexpr double kMaxCatchUpSeconds = 0.25;

void say(const std::string& text) {
    std::fprintf(stderr, "kettlebrook: %s\n", text.c_str());
}

} // namespace

DesktopHost::DesktopHost(HostOptions options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() {
    finish();
}

int DesktopHost::run() {
    RunSignals signals;
    int code = start();
    if (code != kExitOk) {
        finish();
        return code;
    }
    if (options_.headless)
        loopHeadless();
    else
        loopWindow();
    auto& director = engine::Director::instance();
    endReason_ = stopReason();
    // Asked to stop from outside (a signal, the window closed): the game loop ends as if the
    // game had ended it.
    if ((RunSignals::caught() || windowClosed_) && !director.hasEnded())
        director.end();
    const double gameSeconds = director.getGameTime();
    finish();
    reportTraceFailure();
    // Last, so that the peak memory takes in the teardown and work that was still running.
    if (stats_)
        std::fprintf(stderr, "%s\n", stats_->toJson(gameSeconds).c_str());
    if (outputFailed_)
        return kExitFailed;
    if (int signal = RunSignals::caught())
        return kExitSignalBase + signal;
    return kExitOk;
}

namespace {

// Whether path is a folder, or one can be made there: its nearest existing ancestor is a
// folder that may be written in. Nothing is made.
bool canMakeFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path wanted = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return false;
    for (fs::path p = wanted;; p = p.parent_path()) {
        fs::file_status status = fs::status(p, ec);
        if (fs::exists(status))
            return fs::is_directory(status) && (p == wanted || ::access(p.c_str(), W_OK | X_OK) == 0);
        if (p == p.parent_path())
            return false;
    }
}

} // namespace

int DesktopHost::start() {
    namespace fs = std::filesystem;
    // What the options name is checked first, and nothing is made before the game starts: a run
    // that is refused, or finds no display, leaves no data folder or trace file behind.
    if (!options_.scriptFile.empty()) {
        ScriptParseResult script = ScriptParser::parseFile(options_.scriptFile);
        if (!script.ok) {
            say(script.errorLine > 0 ? options_.scriptFile + ": " + script.error : script.error);
            return kExitUsage;
        }
        player_ = ScriptPlayer(std::move(script.commands));
    }
    std::error_code ec;
    if (options_.assetDir.empty()) {
        options_.assetDir = defaultAssetDir();
        if (!fs::is_directory(options_.assetDir, ec))
            say("the placeholder asset pack \"" + options_.assetDir +
                "\" is missing; pictures will be empty");
    } else if (!fs::is_directory(options_.assetDir, ec)) {
        say("--assets: \"" + options_.assetDir + "\" is not a folder");
        return kExitUsage;
    }
    // A stand-in application brings files of its own.
    if (!options_.applicationFactory && fs::is_directory(options_.assetDir, ec)) {
        MissingAssets lack = findMissingGameAssets(options_.assetDir);
        if (lack.missing > 0)
            say("the asset folder \"" + options_.assetDir + "\" lacks " + std::to_string(lack.missing) +
                " of the game's " + std::to_string(lack.listed) + " files, the first \"" + lack.first + "\"");
    }
    if (options_.dataDir.empty()) {
        options_.dataDir = defaultDataDir();
        if (options_.dataDir.empty()) {
            say("no data folder: neither XDG_DATA_HOME nor HOME is set; name one with --data");
            return kExitUsage;
        }
    }
    if (!canMakeFolder(options_.dataDir)) {
        say("--data: cannot make the folder \"" + options_.dataDir + "\"");
        return kExitUsage;
    }
    if (!options_.headless) {
        // Before anything is made, so that a machine without a display gets its answer at once.
        std::string why;
        if (!WindowView::startVideo(why)) {
            SDL_Quit();
            say(why + "; try --headless");
            return kExitFailed;
        }
        sdlStarted_ = true;
    }
    // Opened, not yet emptied: a data folder that cannot be made after all leaves an existing
    // trace file as it was, and a new one is removed again.
    if (!options_.traceFile.empty()) {
        std::string why;
        if (!trace_.open(options_.traceFile, why)) {
            say(why);
            return kExitUsage;
        }
    }
    fs::create_directories(options_.dataDir, ec);
    if (!fs::is_directory(options_.dataDir, ec)) {
        say("--data: cannot make the folder \"" + options_.dataDir + "\"");
        return kExitUsage;
    }
    // The run is taken.
    trace_.start();
    started_ = true;
    // The game's debug lines stay in the trace; stderr is for what the user should see.
    engine::setStderrLogLevel(options_.verbose ? engine::LogPriority::Verbose : engine::LogPriority::Info);
    if (options_.stats)
        stats_ = std::make_unique<FrameStats>();

    // The director installs its own clock when it is first made; ours goes over it.
    engine::Director::instance();
    engine::Recorder::instance().setClock(
        [this] { return std::max(engine::Director::instance().getGameTime(), stampFloor_.load()); });
    // The desktop host answers calls as a device host would, but only records them.
    auto bridge = shell::makeRecordingHostBridge();
    bridge->setConnected(options_.online);
    bridge_ = bridge.get();
    engine::HostBridge::set(std::move(bridge));
    engine::Platform::instance().setMessageBoxHandler(nullptr);
    engine::Platform::instance().setOpenUrlHandler(nullptr);
    shell::setEndGameHandler([] { engine::Director::instance().end(); });
    setWebBaseUrl(options_.webBase);

    engine::Size size(static_cast<float>(options_.width), static_cast<float>(options_.height));
    engine::startRuntime({options_.assetDir, options_.dataDir, size});
    engine::setOffscreenRenderer(std::make_unique<engine::SdlOffscreenRenderer>());

    ownedApp_ = options_.applicationFactory ? options_.applicationFactory() : startNativeLibrary();
    app_ = engine::Application::instance();
    if (!app_) {
        say("the native library made no application object");
        return kExitFailed;
    }
    engine::SurfaceAttributes attributes = app_->surfaceAttributes();

    if (!options_.headless) {
        window_ = std::make_unique<WindowView>();
        std::string why;
        if (!window_->open(options_.width, options_.height, attributes, why)) {
            say(why + "; try --headless");
            return kExitFailed;
        }
        engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlAudioBackend>());
    }
    engine::Director::instance().setView(size);
    if (!app_->launch()) {
        say("the application did not launch");
        return kExitFailed;
    }
    return kExitOk;
}

// Script times and --until are in host time. T counts the host's frames from start (1/60 s
// each); it equals game time except while the app is in the background, when game time stands.
// (Following game time instead, "at T foreground" would never come.)
double DesktopHost::hostTime() const {
    return static_cast<double>(hostFrame_) * kStep;
}

std::string DesktopHost::stopReason() const {
    if (RunSignals::caught())
        return "signal";
    if (windowClosed_)
        return "window";
    if (quit_)
        return "quit";
    if (engine::Director::instance().hasEnded())
        return "game";
    double t = hostTime();
    if (options_.until)
        return t + kEpsilon >= *options_.until ? "until" : "";
    // Headless without an end time: the script's last command and one second more. Commands
    // made up during the run have no last one; a quit ends those.
    const bool scriptOver = options_.headless && !options_.liveScript && player_.done() &&
                            t + kEpsilon >= player_.endTime() + 1.0;
    return scriptOver ? "script" : "";
}

double DesktopHost::runFrame() {
    auto begin = std::chrono::steady_clock::now();
    auto& director = engine::Director::instance();
    ++hostFrame_;
    double t = hostTime();
    double upcoming = director.getGameTime() + (director.isAnimating() ? kStep : 0);
    stampFloor_.store(std::max(stampFloor_.load(), upcoming));
    if (options_.liveScript)
        for (auto& command : options_.liveScript(t))
            player_.append(std::move(command));
    player_.beforeFrame(t, *this);
    // A quit before the frame's input ends the run before that frame.
    if (quit_)
        return -1;
    director.stepFrame();
    player_.afterFrame(t, *this);
    trace_.flushIfDue();
    reportTraceFailure();
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - begin;
    return spent.count();
}

void DesktopHost::loopHeadless() {
    auto& director = engine::Director::instance();
    player_.afterFrame(0, *this);
    while (!shouldStop()) {
        double us = runFrame();
        if (stats_ && us >= 0)
            stats_->addFrame(us, director.countNodes(), director.textureCache().size());
    }
}

void DesktopHost::loopWindow() {
    using Clock = std::chrono::steady_clock;
    auto& director = engine::Director::instance();
    auto last = Clock::now();
    double accumulator = kStep; // the first frame at once
    player_.afterFrame(0, *this);
    while (!shouldStop()) {
        window_->pollEvents(*this);
        auto now = Clock::now();
        accumulator += std::min(kMaxCatchUpSeconds, std::chrono::duration<double>(now - last).count());
        last = now;
        // Vsync cannot be trusted to pace the loop (some drivers claim it and return at once):
        // nothing is stepped or shown before the next frame is due.
        if (accumulator + kEpsilon < kStep) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kStep - accumulator));
            continue;
        }
        double pending = -1;
        while (accumulator + kEpsilon >= kStep && !shouldStop()) {
            if (pending >= 0 && stats_)
                stats_->addFrame(pending, director.countNodes(), director.textureCache().size());
            pending = runFrame();
            accumulator -= kStep;
            if (pending < 0)
                return;
        }
        if (pending < 0)
            continue;
        // The frame shown is timed to the end of its presenting: SDL queues the drawing and
        // does the work when presenting.
        auto begin = Clock::now();
        window_->draw();
        window_->present();
        std::chrono::duration<double, std::micro> drawn = Clock::now() - begin;
        if (stats_)
            stats_->addFrame(pending + drawn.count(), director.countNodes(), director.textureCache().size());
    }
}

void DesktopHost::reportTraceFailure() {
    if (traceFailureSaid_)
        return;
    std::string why = trace_.failure();
    if (why.empty())
        return;
    traceFailureSaid_ = true;
    outputFailed_ = true;
    say(why + "; the rest of the trace is lost");
}

void DesktopHost::finish() {
    if (!started_) {
        // Refused after the display was found: what was opened so far.
        trace_.close();
        if (sdlStarted_)
            SDL_Quit();
        sdlStarted_ = false;
        return;
    }
    started_ = false;
    // One bound for the whole wait of the end: the writes, then a picture being decoded.
    const auto waitEnds = std::chrono::steady_clock::now() + engine::FileWriter::kEndWait;
    // The application object ends the audio engine; it goes while the services still stand.
    // Its teardown waits for the writes under way.
    ownedApp_.reset();
    game::destroyApplication();
    app_ = nullptr;
    // Transfers and a picture still being decoded end here, not at the program's exit: their
    // memory counts in --stats, and nothing of them reaches the trace after its end line. A run
    // that never used the network has no client to end.
    if (engine::HttpClient* client = engine::HttpClient::existingInstance())
        client->shutdown(
            std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       waitEnds - std::chrono::steady_clock::now())));
    recordEnd();
    trace_.close();
    canvas_.reset();
    window_.reset();
    engine::setOffscreenRenderer(nullptr);
    engine::resetRuntime();
    if (sdlStarted_) {
        engine::AudioEngine::instance().setBackend(nullptr);
        SDL_Quit();
        sdlStarted_ = false;
    }
    engine::HostBridge::set(nullptr);
    bridge_ = nullptr;
    shell::setEndGameHandler(nullptr);
    setWebBaseUrl("");
    engine::Recorder::instance().setClock([] { return engine::Director::instance().getGameTime(); });
    engine::setStderrLogLevel(engine::LogPriority::Verbose);
}

void DesktopHost::recordEnd() {
    if (endReason_.empty())
        return;
    if (endReason_ == "signal")
        engine::Recorder::instance().record("end", {{"why", endReason_}, {"signal", RunSignals::caught()}});
    else
        engine::Recorder::instance().record("end", {{"why", endReason_}});
    endReason_.clear();
}

void DesktopHost::touchDown(engine::Vec2 p) {
    engine::Director::instance().touchBegan(p);
}
void DesktopHost::touchMove(engine::Vec2 p) {
    engine::Director::instance().touchMoved(p);
}
void DesktopHost::touchUp(engine::Vec2 p) {
    engine::Director::instance().touchEnded(p);
}
void DesktopHost::keyBack() {
    engine::Director::instance().keyReleased(engine::KeyCode::Back);
}

void DesktopHost::hostCall(const std::string& method) {
    if (!callNativeMethod(method))
        engine::logPrint(engine::LogPriority::Warn, "host", "no native method %s", method.c_str());
}

void DesktopHost::background() {
    if (inBackground_ || !app_)
        return;
    inBackground_ = true;
    app_->enterBackground();
}

void DesktopHost::foreground() {
    if (!inBackground_ || !app_)
        return;
    inBackground_ = false;
    app_->enterForeground();
}

void DesktopHost::setOnline(bool online) {
    if (bridge_)
        bridge_->setConnected(online);
}

void DesktopHost::dump() {
    recordTree();
}

void DesktopHost::screenshot(const std::string& file) {
    engine::Image image;
    bool drawn = false;
    if (window_) {
        window_->draw();
        drawn = window_->readPixels(image);
    } else {
        if (!canvas_) {
            engine::Size size(static_cast<float>(options_.width), static_cast<float>(options_.height));
            canvas_ = std::make_unique<engine::SdlSoftwareCanvas>(options_.width, options_.height, size);
        }
        drawn = canvas_->render([](engine::Renderer& r) { engine::Director::instance().draw(r); }, image);
    }
    std::string why = "nothing could be drawn";
    if (drawn) {
        std::vector<unsigned char> png = engine::ImageCodec::encodePng(image);
        if (png.empty())
            why = "the picture could not be encoded";
        else if (engine::FileUtils::replaceFile(file, png.data(), png.size(), why)) {
            engine::FileUtils::instance().recordWritten(file, png.size());
            return;
        }
    }
    // Said once, as the host's other failures are; the trace keeps it at its time.
    const std::string text = "screenshot: cannot write \"" + file + "\": " + why;
    say(text);
    engine::Recorder::instance().record("log", {{"tag", "host"}, {"text", text}});
    outputFailed_ = true;
}

namespace {

bool isOpenFd(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

// A closed standard stream would be taken by the next file opened, and what is meant for the
// stream (a trace on standard output, a library's message) would land in that file.
void holdStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isOpenFd(fd))
            continue;
        int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

} // namespace

int hostMain(int argc, char** argv) {
    const bool stdoutOpen = isOpenFd(STDOUT_FILENO);
    holdStandardStreams();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (wantsHelp(args)) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    HostOptions options;
    std::string error;
    if (!parseHostOptions(args, options, error)) {
        say(error + "; see kettlebrook --help");
        return kExitUsage;
    }
    if (options.traceFile == "-" && !stdoutOpen) {
        say("cannot write the trace to standard output: it is closed");
        return kExitUsage;
    }
    DesktopHost host(std::move(options));
    return host.run();
}

} // namespace desktop
