/*
 * Gathers the six ad strings from the build settings and gives them to a recording bridge as its
 * redaction list.
 */
#include "shell/AdConfiguration.h"

#include "shell/BuildSettings.h"

namespace shell {

std::vector<std::string> adConfigurationStrings() {
    return {buildSettings::adAppId,   buildSettings::adUnitId1, buildSettings::adUnitId2,
            buildSettings::adUnitId3, buildSettings::ad2AppId,  buildSettings::ad2AppSignature};
}

std::unique_ptr<engine::RecordingHostBridge> makeRecordingHostBridge() {
    auto bridge = std::make_unique<engine::RecordingHostBridge>();
    // Done before the bridge is returned, so the caller cannot trace a call ahead of it.
    bridge->setRedacted(adConfigurationStrings());
    return bridge;
}

} // namespace shell
