// The three documents' way from the response to the loader, for each owner: the file writer
// saves the body, off the frame that took it in, and the loader reads the saved file back once
// the writer has reported; a failed save leaves the previous file, which the loader reads; an
// owner gone meanwhile gets nothing.
#include <sys/resource.h>

#include <csignal>

#include "alerts/RingAlert.h"
#include "alerts/RingAlert_MoreGame.h"
#include "screens/SplashWebContent.h"
#include "web/WebFixture.h"

class SavedDocumentTest;

namespace {

struct Owner {
    const char* name;
    const char* path; // of the document's request
    const char* file; // the saved document
    // The owner's document naming one picture.
    std::string (*document)(const std::string& pictureUrl);
    // Opens the owner, whose document request goes out; drops it again.
    void (*open)(SavedDocumentTest&);
    void (*drop)(SavedDocumentTest&);

    friend void PrintTo(const Owner& owner, std::ostream* os) { *os << owner.name; }
};

std::string bannerDocument(const std::string& url) {
    return "{\"banner1\":[{\"bannerlandscape\":\"" + url + "\",\"bannerportrait\":\"" + url +
           "\",\"ituneslink\":\"https://example.com/store/poster\"}]}";
}
std::string moreGamesDocument(const std::string& url) {
    return "{\"moregame\":[{\"icon\":\"" + url +
           "\",\"ituneslink\":\"https://example.com/store/game\",\"appname\":\"Game\"}]}";
}
std::string singleGameDocument(const std::string& url) {
    return "{\"singlegame\":[{\"icon\":\"" + url + "\",\"ituneslink\":\"https://example.com/store/new\"}]}";
}

// Writes of more than this many bytes fail (as on a full disk) while it holds: a document
// padded past it cannot be saved, the settings file and the small documents still can.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit before_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace

class SavedDocumentTest : public WebFixture, public ::testing::WithParamInterface<Owner> {
  public:
    void SetUp() override {
        WebFixture::SetUp();
        isSplash = true;
        settings().setInt("getPosterTurnIndex", 1);
        oldPicture = serveImage("/img/old.png", 20, 20);
        newPicture = serveImage("/img/new.png", 30, 30);
    }
    void TearDown() override {
        title.reset();
        WebFixture::TearDown();
    }
    // The loader asked for the picture its document names.
    bool loaded(const std::string& picture) const { return requestsTo(picture) > 0; }
    bool writerIdle() {
        return waitFor([] { return engine::FileWriter::instance().pending() == 0; });
    }

    std::unique_ptr<SplashWebContent> title;
    std::string oldPicture, newPicture;
};

namespace {

const Owner kOwners[] = {
    {.name = "poster",
     .path = "/webservice/api/banner/58",
     .file = "bannerFile.json",
     .document = bannerDocument,
     .open =
         [](SavedDocumentTest& t) {
             t.screen->open<RingAlert>(&AlertIndex, RingAlert::kFetchPoster, 102, 102);
         },
     .drop = [](SavedDocumentTest& t) { t.screen->removeChildByTag(102); }},
    {.name = "more-games list",
     .path = "/webservice/api/moregames/58",
     .file = "moregame.json",
     .document = moreGamesDocument,
     .open =
         [](SavedDocumentTest& t) {
             t.screen->open<RingAlert_MoreGame>(&AlertIndex_MoreGame, RingAlert_MoreGame::kOpen, 101, 1001);
         },
     .drop = [](SavedDocumentTest& t) { t.screen->removeChildByTag(1001); }},
    {.name = "new-game icon",
     .path = "/webservice/api/singlegame/58",
     .file = "singlegame.json",
     .document = singleGameDocument,
     .open =
         [](SavedDocumentTest& t) {
             t.title = std::make_unique<SplashWebContent>(*t.screen, 1.0f, 1.0f, 1.0f);
             t.title->requestNewGameIconWeb({85, 550});
         },
     .drop = [](SavedDocumentTest& t) { t.title.reset(); }},
};

} // namespace

TEST_P(SavedDocumentTest, TheWriterSavesTheDocumentAfterItsFrameAndTheLoaderReadsTheNewFile) {
    const Owner& owner = GetParam();
    writeSaved(owner.file, owner.document(oldPicture));
    serveDocument(owner.path, owner.document(newPicture));
    owner.open(*this);
    ASSERT_TRUE(waitFor([&] { return loaded(newPicture); }));

    EXPECT_EQ(savedFile(owner.file), owner.document(newPicture));
    EXPECT_FALSE(loaded(oldPicture));
    const auto arrived = h.events("http_done", "url", server.url(owner.path));
    const auto saved = h.events("file", "name", owner.file);
    ASSERT_EQ(arrived.size(), 1u);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_GT(saved[0].t, arrived[0].t) << "the frame that took the document in did not write it";
    EXPECT_EQ(saved[0].num("bytes"), static_cast<double>(owner.document(newPicture).size()));
}

TEST_P(SavedDocumentTest, AFailedSaveLeavesThePreviousFileAndTheLoaderRunsOnIt) {
    const Owner& owner = GetParam();
    constexpr size_t kLimit = 16 << 10;
    writeSaved(owner.file, owner.document(oldPicture));
    // Padded past the limit with a member no loader reads.
    std::string padded = owner.document(newPicture);
    padded.insert(1, "\"padding\":\"" + std::string(2 * kLimit, 'x') + "\",");
    serveDocument(owner.path, padded);
    {
        FileSizeLimit limit(kLimit);
        owner.open(*this);
        ASSERT_TRUE(waitFor([&] { return loaded(oldPicture) || loaded(newPicture); }));
    }
    EXPECT_TRUE(loaded(oldPicture));
    EXPECT_FALSE(loaded(newPicture));
    EXPECT_EQ(savedFile(owner.file), owner.document(oldPicture));
    EXPECT_TRUE(h.events("file", "name", owner.file).empty());
    EXPECT_TRUE(h.logged(std::string(owner.file) + " not saved, the previous copy stays"));
    for (const auto& entry : std::filesystem::directory_iterator(h.dataDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << "a temporary file left";
}

TEST_P(SavedDocumentTest, AnOwnerGoneBeforeTheSaveIsReportedGetsNothingAndTheFileIsSaved) {
    const Owner& owner = GetParam();
    serveDocument(owner.path, owner.document(newPicture));
    owner.open(*this);
    // The frame that took the document in has handed it to the writer, whose report comes in a
    // later frame.
    ASSERT_TRUE(waitFor([] { return engine::FileWriter::instance().pending() > 0; }));
    owner.drop(*this);
    ASSERT_TRUE(writerIdle());
    settle(0.1);

    EXPECT_EQ(savedFile(owner.file), owner.document(newPicture));
    EXPECT_FALSE(loaded(newPicture));
    EXPECT_EQ(RingIndex + screen->signals, 0) << "no signal from an owner that has gone";
}

INSTANTIATE_TEST_SUITE_P(Owners, SavedDocumentTest, ::testing::ValuesIn(kOwners),
                         [](const auto& info) { return test::caseName(info.param.name); });

using SavedDocumentsTogetherTest = WebFixture;

// The three documents a title visit asks for together are saved in the order they came in.
TEST_F(SavedDocumentsTogetherTest, TheyAreSavedInTheOrderTheyArrived) {
    isSplash = true;
    const std::string picture = serveImage("/img/new.png", 30, 30);
    for (const Owner& owner : kOwners)
        serveDocument(owner.path, owner.document(picture));
    screen->open<RingAlert>(&AlertIndex, RingAlert::kFetchPoster, 102, 102);
    screen->open<RingAlert_MoreGame>(&AlertIndex_MoreGame, RingAlert_MoreGame::kOpen, 101, 1001);
    SplashWebContent title(*screen, 1.0f, 1.0f, 1.0f);
    title.requestNewGameIconWeb({85, 550});
    ASSERT_TRUE(waitFor([&] { return requestsTo(picture) == 3; }));

    std::vector<std::string> arrived, saved;
    for (const auto& e : h.events()) {
        for (const Owner& owner : kOwners) {
            if (e.ev == "http_done" && e.str("url") == server.url(owner.path))
                arrived.push_back(owner.file);
            if (e.ev == "file" && e.str("name") == owner.file)
                saved.push_back(owner.file);
        }
    }
    EXPECT_EQ(saved, arrived);
    EXPECT_EQ(saved.size(), 3u);
}
