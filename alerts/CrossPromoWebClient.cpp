#include "alerts/CrossPromoWebClient.h"

#include <any>
#include <mutex>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/ByteText.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "engine/platform/WebUrl.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"

using namespace engine;

// The poster's art is 920 x 690; the icons are drawn at about 100 x 100 (the new-game icon at
// 102 x 102 scaled by 55/51, the list's board overshoots by a tenth as it opens).
const CrossPromoWebClient::Owner CrossPromoWebClient::kPoster{
    "/webservice/api/banner/58", "GET test1", "bannerFile.json", true, 920, 690};
const CrossPromoWebClient::Owner CrossPromoWebClient::kMoreGames{
    "/webservice/api/moregames/58", "GET test1", "moregame.json", true, 110, 110};
const CrossPromoWebClient::Owner CrossPromoWebClient::kSingleGame{
    "/webservice/api/singlegame/58", "", "singlegame.json", false, 110, 110};

namespace {

// Guards baseOverride, which setBaseUrl() writes and baseUrl() copies.
std::mutex baseMutex;
std::string baseOverride;

// The largest view is 4096 points a side: the design stage's 1024-point width fits it four times.
constexpr int kLargestFitScale = 4;
// A poster and seventeen icons at their largest take about 51 MiB of pixels.
constexpr size_t kPictureBudgetBytes = size_t(64) << 20;

// What the delivery line's decode hands to the image handler.
struct DecodedPicture {
    TexturePtr texture;
    std::string why;
};

// Lets a check end in one return statement: it stores the reason if the caller asked for one and
// always gives false.
bool fail(std::string* why, const char* text) {
    if (why)
        *why = text;
    return false;
}

// Space, control characters and DEL.
bool hasBlankOrControl(const std::string& s) {
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative, pass
    // the 0x20 test and get every non-ASCII address refused.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

void CrossPromoWebClient::setBaseUrl(const std::string& url) {
    std::lock_guard<std::mutex> lock(baseMutex);
    baseOverride = url;
}

std::string CrossPromoWebClient::baseUrl() {
    // The lock is held until the returned string has been built, so another thread cannot change
    // the override in the middle of the copy.
    std::lock_guard<std::mutex> lock(baseMutex);
    return baseOverride.empty() ? std::string(crossPromoBaseUrl) : baseOverride;
}

void CrossPromoWebClient::sendDocumentRequest(const Owner& owner, Handle handle, Callback callback) {
    HttpRequest request;
    // The parts are joined as they stand. Owner paths begin with a slash, so a base address that
    // ends in one gives a double slash.
    request.url = baseUrl() + owner.path;
    request.tag = owner.tag;
    request.owner = std::move(handle);
    request.maxBytes = HttpRequest::kDocumentBytes;
    HttpClient::instance().get(std::move(request), std::move(callback));
}

void CrossPromoWebClient::logFailure(const HttpResponse& response) {
    log("onHttpRequestCompleted - Response code: %ld", response.code);
    log("onHttpRequestCompleted - Response failed");
    log("onHttpRequestCompleted - Error buffer: %s", response.error.c_str());
}

void CrossPromoWebClient::writeFileFromRequest(const HttpResponse& response, const Owner& owner,
                                               std::string& documentPath, Handle handle,
                                               std::function<void()> load) {
    FileUtils& files = FileUtils::instance();
    documentPath = files.writableFile(owner.fileName);
    if (owner.logsPath)
        log("Path= %s", documentPath.c_str());
    auto loadIfWanted = [handle = std::move(handle), load = std::move(load)] {
        if (handle)
            load();
    };
    if (documentPath.empty()) {
        loadIfWanted();
        return;
    }
    if (response.body.size() > HttpRequest::kDocumentBytes) {
        logPrint(LogPriority::Warn, "web", "%s not saved: body of %zu bytes", owner.fileName,
                 response.body.size());
        loadIfWanted();
        return;
    }
    // The frame that takes the document in does not wait on the disk; the writer's failure line
    // and `file` event come, on the main thread, before the loader's.
    auto produce = [body = response.body](std::vector<unsigned char>& bytes, std::string&) {
        bytes.assign(body.begin(), body.end());
        return true;
    };
    FileWriter::instance().write(
        documentPath, std::move(produce),
        [fileName = owner.fileName, loadIfWanted = std::move(loadIfWanted)](bool written) {
            if (!written)
                logPrint(LogPriority::Warn, "web", "%s not saved, the previous copy stays", fileName);
            loadIfWanted();
        });
}

std::vector<char> CrossPromoWebClient::readDocument(const Owner& owner, std::string& documentPath) {
    FileUtils& files = FileUtils::instance();
    documentPath = files.writableFile(owner.fileName);
    if (documentPath.empty())
        return {};
    // A file this large was not written by us: read it as empty rather than load it whole.
    long long size = files.fileSize(documentPath);
    // A negative size is treated as a missing file and passes silently; a size above the limit is
    // logged. Zero goes on to the normal read and gives an empty vector.
    if (size < 0 || size > static_cast<long long>(HttpRequest::kDocumentBytes)) {
        if (size > 0)
            logPrint(LogPriority::Warn, "web", "%s ignored: %lld bytes", owner.fileName, size);
        return {};
    }
    std::vector<unsigned char> bytes = files.readAll(documentPath);
    // Copied byte for byte into char, the type the document parsers take.
    return std::vector<char>(bytes.begin(), bytes.end());
}

long long CrossPromoWebClient::documentSize(const Owner& owner) {
    FileUtils& files = FileUtils::instance();
    std::string path = files.writableFile(owner.fileName);
    // An unavailable path, a negative file size and an empty file all come out as 0, so callers
    // cannot tell them apart.
    long long size = path.empty() ? -1 : files.fileSize(path);
    return size < 0 ? 0 : size;
}

bool CrossPromoWebClient::getProfilePictureFromServer(const Owner& owner, const std::string& url,
                                                      Handle handle, Callback callback) {
    log("%s", url.c_str());
    std::string why;
    if (!isFetchableUrl(url, &why)) {
        logPrint(LogPriority::Warn, "web", "image address refused: %s", why.c_str());
        return false;
    }
    int maxWidth = 0, maxHeight = 0;
    pictureBox(owner, maxWidth, maxHeight);
    HttpRequest request;
    request.url = url;
    request.owner = std::move(handle);
    request.maxBytes = HttpRequest::kImageBytes;
    request.prepare = [maxWidth, maxHeight](const HttpResponse& response) -> std::any {
        DecodedPicture decoded;
        decoded.texture = decodePicture(response.body, response.url, maxWidth, maxHeight, decoded.why);
        return decoded;
    };
    HttpClient::instance().get(std::move(request), std::move(callback));
    return true;
}

TexturePtr CrossPromoWebClient::textureFromResponse(const HttpResponse& response) {
    if (!response.succeeded)
        return nullptr;
    const auto* decoded = std::any_cast<DecodedPicture>(&response.prepared);
    if (!decoded || !decoded->texture) {
        logPrint(LogPriority::Warn, "web", "image from %s could not be decoded: %s", response.url.c_str(),
                 decoded ? decoded->why.c_str() : "it was not decoded");
        return nullptr;
    }
    return decoded->texture;
}

void CrossPromoWebClient::pictureBox(const Owner& owner, int& maxWidth, int& maxHeight) {
    const bool wide = deviceOrientation == 1;
    maxWidth = (wide ? owner.pictureWidth : owner.pictureHeight) * kLargestFitScale;
    maxHeight = (wide ? owner.pictureHeight : owner.pictureWidth) * kLargestFitScale;
}

PixelBudget& CrossPromoWebClient::pictureBudget() {
    static PixelBudget budget(kPictureBudgetBytes);
    return budget;
}

PixelBudget& CrossPromoWebClient::decoderAllowance() {
    static PixelBudget allowance(ImageCodec::kMostWorkingBytes);
    return allowance;
}

TexturePtr CrossPromoWebClient::decodePicture(const std::vector<char>& body, const std::string& key,
                                              int maxWidth, int maxHeight, std::string& why) {
    if (body.empty() || body.size() > HttpRequest::kImageBytes) {
        why = body.empty() ? "no bytes" : "more than 8 MiB";
        return nullptr;
    }
    int width = 0, height = 0, heldWidth = 0, heldHeight = 0;
    size_t working = 0;
    if (ImageCodec::readImageSizeFromMemory(body.data(), body.size(), width, height) &&
        width <= ImageCodec::kMaxImageSide && height <= ImageCodec::kMaxImageSide) {
        ImageCodec::fitWithin(width, height, maxWidth, maxHeight, heldWidth, heldHeight);
        working = ImageCodec::workingBytesFromMemory(body.data(), body.size());
    }
    // The pixels are taken from the budget before they are made and stay with the texture. What
    // the decoder holds beside them while it runs comes from an allowance of its own, so that a
    // picture is never refused for the pictures already shown: a decode whose share is in use
    // waits for its turn (downloads decode one at a time on the delivery line, so in the game
    // none waits).
    const size_t bytes = static_cast<size_t>(heldWidth) * static_cast<size_t>(heldHeight) * 4;
    PixelBudget& budget = pictureBudget();
    if (bytes > budget.limit()) {
        why = "its pixels take " + byteText(bytes) + ", over the " + byteText(budget.limit()) +
              " of all downloaded pictures";
        return nullptr;
    }
    PixelBudget::Lease lease = budget.reserve(bytes);
    if (!lease.held()) {
        why = "its pixels take " + byteText(bytes) + " and the downloaded pictures already hold " +
              byteText(budget.used()) + " of their " + byteText(budget.limit());
        return nullptr;
    }
    PixelBudget::Lease decoding = decoderAllowance().awaitTurn(working);
    if (!decoding.held()) {
        why = "decoding it takes " + byteText(working) + " beside its pixels, over the " +
              byteText(decoderAllowance().limit()) + " a decode may take";
        return nullptr;
    }
    BoundedImage image =
        ImageCodec::decodeMemoryWithin(body.data(), body.size(), maxWidth, maxHeight, working, why);
    if (!image.ok())
        return nullptr;
    TexturePtr texture = Texture::fromReducedPixels(key, image.width, image.height, image.pixels.width,
                                                    image.pixels.height, std::move(image.pixels.rgba));
    texture->holdLease(std::move(lease));
    return texture;
}

bool CrossPromoWebClient::isFetchableUrl(const std::string& url, std::string* why) {
    if (url.empty())
        return fail(why, "empty address");
    // The number in the message is written by hand, so a change to kMaxWebUrlBytes needs the text
    // changed here and in isHostLink().
    if (url.size() > kMaxWebUrlBytes)
        return fail(why, "address longer than 2048 bytes");
    if (hasBlankOrControl(url))
        return fail(why, "address holds whitespace or control characters");
    return isWebUrl(url, why);
}

bool CrossPromoWebClient::isHostLink(const std::string& link, std::string* why) {
    if (link.empty())
        return fail(why, "empty link");
    if (link.size() > kMaxWebUrlBytes)
        return fail(why, "link longer than 2048 bytes");
    // Stricter than isFetchableUrl(): bytes from 0x80 up are refused as well, so a link with raw
    // UTF-8 characters fails here.
    for (unsigned char c : link)
        if (c <= 0x20 || c >= 0x7f)
            return fail(why, "link holds characters other than printable ASCII");
    const std::string store = std::string(kStoreScheme) + "://";
    if (link.size() > store.size() && link.compare(0, store.size(), store) == 0)
        return true;
    return isWebUrl(link, why);
}

bool CrossPromoWebClient::showMoreApps(const std::string& link) {
    std::string why;
    if (!isHostLink(link, &why)) {
        logPrint(LogPriority::Warn, "web", "link not opened: %s", why.c_str());
        return false;
    }
    AdmobHelper::showMoreApps(link);
    return true;
}

bool CrossPromoWebClient::isOnRunningScene(const Node& node) {
    Scene* running = Director::instance().getRunningScene();
    // The null test comes first because a node outside any scene could otherwise match a missing
    // running scene.
    return running && node.getScene() == running;
}
