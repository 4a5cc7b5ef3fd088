#include "desktop/GameAssetCheck.h"

#include <filesystem>

#include "assets/generator/Manifest.h"

namespace desktop {

MissingAssets findMissingGameAssets(const std::string& dir) {
    static const assetpack::Manifest manifest = assetpack::Manifest::load(KB_ASSET_MANIFEST_PATH);
    MissingAssets result;
    std::error_code ec;
    for (const auto& entry : manifest.entries()) {
        ++result.listed;
        if (std::filesystem::exists(std::filesystem::path(dir) / entry.name, ec))
            continue;
        if (result.missing++ == 0)
            result.first = entry.name;
    }
    return result;
}

} // namespace desktop
