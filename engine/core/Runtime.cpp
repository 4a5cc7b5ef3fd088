#include "engine/core/Runtime.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/SettingsStore.h"

namespace engine {

namespace {
int audioHook = 0;
}

void startRuntime(const RuntimeConfig& config) {
    FileUtils& files = FileUtils::instance();
    files.setAssetRoot(config.assetDir);
    files.setWritableRoot(config.writableDir);
    Director& director = Director::instance();
    director.setVisibleSize(config.visibleSize);
    auto resolve = [](const std::string& name) { return FileUtils::instance().fullAssetPath(name); };
    director.textureCache().setPathResolver(resolve);
    AudioEngine::instance().setPathResolver(resolve);
    // A non-zero value means the hook was already added, so a repeated start does not advance
    // audio twice per frame.
    if (audioHook == 0)
        audioHook = director.addFrameHook([](double dt) { AudioEngine::instance().update(dt); });
    // The path is built from the writable root, so that root must be set before this point.
    SettingsStore::instance().open(files.writablePath() + kSettingsFileName);
}

void resetRuntime() {
    // A save under way finishes (or is given up) while the settings its outcome may change are
    // still open, and reports to nothing of a later run.
    FileWriter::instance().finish();
    Director::instance().reset();
    AudioEngine::instance().end();
    SettingsStore::instance().reset(); // written first
    MainQueue::instance().clear();
}

} // namespace engine
