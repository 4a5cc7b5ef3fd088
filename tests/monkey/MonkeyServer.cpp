#include "MonkeyServer.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "MonkeyRandom.h"
#include "engine/platform/ImageCodec.h"
#include "net/LoopbackServer.h"
#include "support/PictureFiles.h"

namespace monkey {

namespace {

const char* const kPosterPath = "/webservice/api/banner/58";
const char* const kMoreGamesPath = "/webservice/api/moregames/58";
const char* const kSingleGamePath = "/webservice/api/singlegame/58";

// The length is counted in bytes from the body itself, so it holds for binary bodies too; only
// lyingLength states another one.
std::string http(int code, const std::string& body, const std::string& type = "application/json") {
    return "HTTP/1.1 " + std::to_string(code) + " Monkey\r\nConnection: close\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
std::string redirect(const std::string& to) {
    return "HTTP/1.1 302 Monkey\r\nConnection: close\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
}
// A 100-byte body is announced as 310 bytes, so the client is promised 210 that are not there. The
// added 10 keeps the length wrong even for an empty body.
std::string lyingLength(const std::string& body) {
    return "HTTP/1.1 200 Monkey\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size() * 3 + 10) + "\r\n\r\n" + body;
}

std::string png(int w, int h) {
    engine::Image image;
    image.width = w;
    image.height = h;
    // The cast comes before the multiplication, so the byte count is worked out in size_t and not
    // in int.
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
    auto bytes = engine::ImageCodec::encodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// The index is the answer number that serveDocument switches on. The last name, at 17, belongs to
// its default case, so a new answer needs both a name and a case of its own.
const std::vector<std::string>& MonkeyServer::documentAnswers() {
    static const std::vector<std::string> names = {
        "good",         "not JSON",      "wrong types",         "hostile addresses",  "missing arrays",
        "empty object", "deep nesting",  "over the limit",      "status 500",         "status 404",
        "cut short",    "stalled",       "redirect loop",       "redirect to a file", "not HTTP",
        "empty body",   "invalid UTF-8", "thousands of entries"};
    return names;
}

const std::vector<std::string>& MonkeyServer::imageAnswers() {
    static const std::vector<std::string> names = {"good PNG",
                                                   "good JPEG",
                                                   "damaged PNG",
                                                   "giant PNG header",
                                                   "empty body",
                                                   "a web page",
                                                   "status 404",
                                                   "stalled",
                                                   "1x1 PNG",
                                                   "small PNG of 4096x4096",
                                                   "small interlaced PNG of 4096x4096",
                                                   "small JPEG of 4096x4096",
                                                   "PNG of 1,020 text chunks",
                                                   "JPEG claiming a progressive 4096x4096"};
    return names;
}

MonkeyServer::MonkeyServer(const WebPlan& plan, uint64_t seed)
    : server_(std::make_unique<LoopbackServer>()), seed_(seed) {
    serveDocument(kPosterPath, "bannerFile.json", plan.poster);
    serveDocument(kMoreGamesPath, "moregame.json", plan.moreGames);
    serveDocument(kSingleGamePath, "singlegame.json", plan.singleGame);
    // Every picture the good documents name.
    std::set<std::string> pictures;
    // Pictures are collected from the fixtures whatever answers the plan gives the documents. The
    // set drops paths that are named twice.
    for (const char* name : {"bannerFile.json", "moregame.json", "singlegame.json"}) {
        std::string text = fixture(name);
        // The group captures the path without the placeholder: "{base}/icon/0.png" yields
        // "/icon/0.png". The match stops at the first character outside the class, such as the
        // closing quote.
        std::regex address(R"(\{base\}(/[A-Za-z0-9_./-]+))");
        for (std::sregex_iterator it(text.begin(), text.end(), address), end; it != end; ++it)
            pictures.insert((*it)[1].str());
    }
    for (const auto& path : pictures)
        serveImage(path, plan.images);
}

// Defined here because the header only forward-declares LoopbackServer, and unique_ptr needs the
// complete type to delete it.
MonkeyServer::~MonkeyServer() = default;

std::string MonkeyServer::baseUrl() const {
    return server_->url("");
}

std::string MonkeyServer::fixture(const std::string& name) const {
    // Binary mode keeps the fixture's bytes as they are. A file that does not open gives an empty
    // string, with no error.
    std::ifstream in(std::string(KB_WEB_FIXTURE_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void MonkeyServer::serveDocument(const std::string& path, const std::string& fixtureName, size_t answer) {
    auto withBase = [this](std::string text) {
        const std::string base = baseUrl();
        // The search goes on from the spot just replaced, which ends as long as the base address
        // does not itself contain the placeholder; 6 is the placeholder's length.
        for (size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}", at))
            text.replace(at, 6, base);
        return text;
    };
    // Built before the switch because the good, cut short and invalid UTF-8 answers all start from
    // it.
    std::string good = withBase(fixture(fixtureName));
    std::string out;
    switch (answer) {
    case 0:
        out = http(200, good);
        break;
    case 1:
        out = http(200, fixture("not-json.txt"), "text/html");
        break;
    case 2:
        out = http(200, fixture("wrong-types.json"));
        break;
    case 3:
        out = http(200, fixture("hostile-addresses.json"));
        break;
    case 4:
        out = http(200, fixture("missing-arrays.json"));
        break;
    case 5:
        out = http(200, "{}");
        break;
    case 6:
        // The brackets balance, so this is well-formed JSON whose only oddity is being 200000
        // levels deep.
        out = http(200, std::string(200000, '[') + std::string(200000, ']'));
        break;
    case 7:
        // Well-formed as well, but with a single string of 3 MiB (3145728 bytes).
        out = http(200, "{\"pad\": \"" + std::string(3 << 20, 'p') + "\"}");
        break;
    case 8:
        out = http(500, "<html>server error</html>", "text/html");
        break;
    case 9:
        out = http(404, "");
        break;
    case 10:
        // A good document of 1000 bytes is sent as its first 500 with a stated length of 1510.
        out = lyingLength(good.substr(0, good.size() / 2));
        break;
    case 11:
        // Neither /stall nor /redirect/40 is routed in this class; LoopbackServer decides what
        // they do.
        out = redirect("/stall");
        break;
    case 12:
        out = redirect("/redirect/40");
        break;
    case 13:
        out = redirect("file:///etc/passwd");
        break;
    case 14: {
        MonkeyRandom random(seed_ ^ std::hash<std::string>()(path));
        // Sent without http(), so there is no status line or header: 515 bytes in all.
        out = "\x16\x03\x01" + random.bytes(512);
        break;
    }
    case 15:
        out = http(200, "");
        break;
    case 16: {
        std::string bad = good;
        // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte where "(" stands. The
        // replacement is as long as the word, so the search steps on by 4.
        for (size_t at = bad.find("Game"); at != std::string::npos; at = bad.find("Game", at + 4))
            bad.replace(at, 4, "G\xff\xc3(");
        for (size_t at = bad.find("https://"); at != std::string::npos; at = bad.find("https://", at + 9))
            bad.replace(at, 8, "https://\xe2\x82");
        out = http(200, bad);
        break;
    }
    default: {
        // The good document's first entry many times over.
        std::string entry =
            "{\"icon\": \"" + baseUrl() +
            "/icon/0.png\", \"ituneslink\": \"https://example.com/store/x\", \"appname\": \"Many\", "
            "\"bannerlandscape\": \"" +
            baseUrl() + "/img/poster1.png\", \"bannerportrait\": \"" + baseUrl() + "/img/poster1-p.png\"}";
        std::string many;
        for (int i = 0; i < 3000; ++i)
            many += (i ? "," : "") + entry;
        // The same 3000 entries stand under four keys, 12000 in total, so one body serves
        // whichever document the path is for.
        out = http(200, "{\"banner1\": [" + many + "], \"banner2\": [" + many + "], \"moregame\": [" + many +
                            "], \"singlegame\": [" + many + "]}");
        break;
    }
    }
    server_->routeAnswer(path, std::move(out));
}

void MonkeyServer::serveImage(const std::string& path, size_t answer) {
    MonkeyRandom random(seed_ ^ std::hash<std::string>()(path));
    std::string out;
    switch (answer) {
    case 0:
        out = http(200, png(random.range(8, 400), random.range(8, 400)), "image/png");
        break;
    case 1: {
        engine::Image image;
        image.width = random.range(8, 300);
        image.height = random.range(8, 300);
        image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 90);
        auto bytes = engine::ImageCodec::encodeJpeg(image);
        out = http(200, std::string(bytes.begin(), bytes.end()), "image/jpeg");
        break;
    }
    case 2: {
        std::string bytes = png(64, 64);
        for (size_t i = 40; i < bytes.size(); i += 7)
            bytes[i] = static_cast<char>(random.next());
        out = http(200, bytes, "image/png");
        break;
    }
    case 3: {
        // A tiny file whose header claims a picture of 100000 x 100000.
        std::string bytes = png(1, 1);
        const unsigned char side[4] = {0x00, 0x01, 0x86, 0xa0};
        for (int i = 0; i < 4; ++i)
            bytes[16 + i] = bytes[20 + i] = static_cast<char>(side[i]);
        out = http(200, bytes, "image/png");
        break;
    }
    case 4:
        out = http(200, "", "image/png");
        break;
    case 5:
        out = http(200, "<html><body>not a picture</body></html>", "text/html");
        break;
    case 6:
        out = http(404, "", "text/plain");
        break;
    case 7:
        out = redirect("/stall");
        break;
    case 8:
        out = http(200, png(1, 1), "image/png");
        break;
    case 9:
    case 10:
    case 11: {
        // A file of some 60 KB (PNG) or 500 KB (JPEG) that decodes to 64 MB of pixels.
        static const test::PictureFormat formats[] = {
            test::PictureFormat::Png, test::PictureFormat::InterlacedPng, test::PictureFormat::Jpeg};
        const size_t kind = answer - 9;
        static std::string made[3]; // the same file for every picture of the session
        if (made[kind].empty())
            made[kind] =
                test::quarteredPicture(formats[kind], 4096, 4096, {250, 80, 10, 255}, {10, 80, 250, 255});
        out = http(200, made[kind], kind == 2 ? "image/jpeg" : "image/png");
        break;
    }
    default: {
        // Files that cost a decoder far more than their pixels: text chunks that inflate to 8 GB,
        // or a coefficient buffer of 96 MiB for an icon.
        const bool text = answer == 12;
        static std::string made[2];
        if (made[text].empty())
            made[text] =
                test::hostilePicture(text ? test::Hostile::ManyTextChunks : test::Hostile::ProgressiveJpeg)
                    .bytes;
        out = http(200, made[text], text ? "image/png" : "image/jpeg");
        break;
    }
    }
    server_->routeAnswer(path, std::move(out));
}

} // namespace monkey
