#pragma once
// The cross-promotion web client shared by the web poster, the more-games list and the title
// screen's new-game icon. Documents are saved in the writable folder by the file writer
// (atomically, so a failed write keeps the previous copy) and read back from there once saved;
// images are decoded straight from the response, off the main thread, to at most the size they
// are drawn at on the largest view (a larger picture keeps its size for layout and holds fewer
// pixels), within one budget for every downloaded picture together. Every response is delivered
// on the main thread, in the order the transfers finished, and only while its owner's handle is
// alive; owners check isOnRunningScene() as well, so nothing reaches a screen that is being
// replaced.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/PixelBudget.h"
#include "engine/core/Texture.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/Handle.h"

namespace engine {
class Node;
}

class CrossPromoWebClient {
  public:
    using Callback = std::function<void(const engine::HttpResponse&)>;

    // What tells one owner's exchange from another's.
    struct Owner {
        const char* path;     // appended to the base URL
        const char* tag;      // request tag, "" for none
        const char* fileName; // saved document in the writable folder
        bool logsPath;        // "Path= %s" when saving
        // The size its pictures are drawn at, in design points, on a view wider than tall (the
        // sides swap on a taller one).
        int pictureWidth, pictureHeight;
    };
    static const Owner kPoster;
    static const Owner kMoreGames;
    static const Owner kSingleGame;

    // The store's own link scheme, accepted for links handed to the host beside http/https.
    static constexpr const char* kStoreScheme = "market";

    // The service's scheme and host; "" puts the build-time address back.
    static void setBaseUrl(const std::string& url);
    static std::string baseUrl();

    // GET base URL + the owner's path with its tag; the callback runs only while owner lives.
    static void sendDocumentRequest(const Owner& owner, engine::Handle handle, Callback callback);
    // The three lines of a failed exchange.
    static void logFailure(const engine::HttpResponse& response);

    // Sets documentPath and hands the body to the file writer, which replaces the owner's
    // document off the main thread, in the order asked. Then, on the main thread, load reads it
    // back: once the file holds the body, or (after a log line) when it could not be written and
    // still holds the previous document. load runs only while handle is alive; at once when
    // nothing could be handed over.
    static void writeFileFromRequest(const engine::HttpResponse& response, const Owner& owner,
                                     std::string& documentPath, engine::Handle handle,
                                     std::function<void()> load);
    // The owner's saved document (empty when missing); sets documentPath.
    static std::vector<char> readDocument(const Owner& owner, std::string& documentPath);
    static long long documentSize(const Owner& owner);

    // Logs the address and sends an untagged image request (8 MiB limit) whose picture is
    // decoded for the owner before delivery. False, with a log line and nothing sent, for an
    // address that is not fetchable.
    static bool getProfilePictureFromServer(const Owner& owner, const std::string& url, engine::Handle handle,
                                            Callback callback);
    // The decoded picture of a successful response, or null (after a log line).
    static engine::TexturePtr textureFromResponse(const engine::HttpResponse& response);

    // The most pixels a picture of the owner holds: its drawn size on the largest view, for
    // the orientation in deviceOrientation.
    static void pictureBox(const Owner& owner, int& maxWidth, int& maxHeight);
    // What every downloaded picture's pixels hold together; a picture that would pass it is
    // refused.
    static engine::PixelBudget& pictureBudget();
    // What a decode holds beside the pixels while it runs (a progressive JPEG's coefficients),
    // bounded by the most a picture the decoders take needs; decodes take turns with it.
    static engine::PixelBudget& decoderAllowance();
    // A downloaded picture as the owner holds it (any thread; logs nothing): null, and why,
    // when the bytes do not decode or the budget has no room for its pixels. It may wait for
    // the decoder's allowance while another decode holds it.
    static engine::TexturePtr decodePicture(const std::vector<char>& body, const std::string& key,
                                            int maxWidth, int maxHeight, std::string& why);

    // http or https with a host, at most 2 KiB, no whitespace or control characters.
    static bool isFetchableUrl(const std::string& url, std::string* why = nullptr);
    // A link the host may open: non-empty printable ASCII, http, https or the store's scheme.
    static bool isHostLink(const std::string& link, std::string* why = nullptr);
    // Hands a link to the host's "showMoreApps"; anything but a host link is logged and skipped.
    static bool showMoreApps(const std::string& link);

    // The node is attached under the running scene (during a switch: the incoming one).
    static bool isOnRunningScene(const engine::Node& node);
};
