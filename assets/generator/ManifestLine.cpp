/*
 * Splits one manifest line into name, size and options, then checks them against the rules of the
 * file type. The text loses its comment and is cut into whitespace-separated tokens; the first
 * token shaped like a size or an option ends the name. checkEntry() then picks the asset kind from
 * the extension and may fill in a default option. The helpers report a problem as a message, with
 * an empty string meaning success, and the first problem ends the parse.
 */
#include "assets/generator/ManifestLine.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <vector>

namespace assetpack {
namespace {

// begin and end are offsets into the tokenized text, kept so that a name of several tokens can be
// cut out with its original spacing.
struct Token {
    size_t begin;
    size_t end;
    std::string_view text;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// `#` starts a comment at the start of a line or after whitespace, so a name may still contain one.
std::string_view stripComment(std::string_view text) {
    // In "a#1.png # note" the first # follows a letter and stays, while the second follows a space
    // and cuts the line.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && (i == 0 || isSpace(text[i - 1])))
            return text.substr(0, i);
    }
    return text;
}

std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        size_t begin = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        // Trailing whitespace leaves begin equal to i and adds no token.
        if (i > begin)
            tokens.push_back({begin, i, text.substr(begin, i - begin)});
    }
    return tokens;
}

// Accepts digits on both sides of a single x, as in 64x32; width and height are written only on
// success. A zero passes here and is refused later by the range check in checkEntry().
bool parseSize(std::string_view token, int& width, int& height) {
    size_t x = token.find('x');
    if (x == std::string_view::npos || x == 0 || x + 1 >= token.size())
        return false;
    for (size_t i = 0; i < token.size(); ++i) {
        if (i != x && !isDigit(token[i]))
            return false;
    }
    // At most six digits a side, so atoi cannot overflow. A longer number is not a size at all:
    // right after the name it is read as part of the name.
    if (x > 6 || token.size() - x - 1 > 6)
        return false; // far beyond any picture; keeps the numbers in range
    width = std::atoi(std::string(token.substr(0, x)).c_str());
    height = std::atoi(std::string(token.substr(x + 1)).c_str());
    return true;
}

// The key must look like an identifier and the value must not be empty. Further = signs belong to
// the value, since only the first one is searched for.
bool isOption(std::string_view token) {
    size_t eq = token.find('=');
    if (eq == std::string_view::npos || eq == 0 || eq + 1 >= token.size())
        return false;
    if (!std::isalpha(static_cast<unsigned char>(token[0])) && token[0] != '_')
        return false;
    for (size_t i = 1; i < eq; ++i) {
        char c = token[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    // Strictly longer, so a bare extension does not count as a file name.
    return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isHexColor(const std::string& v) {
    if (v.size() != 6)
        return false;
    for (char c : v) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool isPositiveSeconds(const std::string& v) {
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // The whole value must be a number: "2s" stops at the s and fails. The range test also rejects
    // NaN and infinity, which strtod accepts.
    return end && *end == '\0' && d > 0.0 && d <= 600.0;
}

// The pack is one flat folder: a name must not reach outside it.
std::string checkName(std::string_view name) {
    // front() needs a non-empty name; parse() makes sure of that before calling.
    if (name.front() == '.')
        return "file name must not start with '.'";
    for (char c : name) {
        if (c == '/' || c == '\\')
            return "file name must not contain a path separator";
        if (static_cast<unsigned char>(c) < 0x20)
            return "file name contains a control character";
    }
    return {};
}

// Sets e.kind from the extension, which is matched case-sensitively, and returns the first broken
// rule or an empty string.
std::string checkEntry(ManifestEntry& e, bool hasSize) {
    // A reference, not a copy, so it also sees an option added to e.options further down.
    const auto& opts = e.options;
    auto allowOnly = [&](std::set<std::string> keys) -> std::string {
        for (const auto& [key, value] : opts) {
            if (!keys.count(key))
                return "unknown option '" + key + "' for " + e.name;
        }
        return {};
    };
    // Makes kind= compulsory as well as limiting its values; pictures do not use it.
    auto kindIn = [&](std::set<std::string> kinds) -> std::string {
        auto it = opts.find("kind");
        if (it == opts.end())
            return "missing kind= for " + e.name;
        if (!kinds.count(it->second))
            return "unknown kind '" + it->second + "' for " + e.name;
        return {};
    };
    if (endsWith(e.name, ".png") || endsWith(e.name, ".jpg")) {
        e.kind = AssetKind::Picture;
        if (!hasSize)
            return "picture " + e.name + " needs a size WxH";
        // Checked here rather than in parseSize(), so that 0x10 is reported as a bad size instead
        // of becoming part of the name.
        if (e.width < 1 || e.height < 1 || e.width > 4096 || e.height > 4096)
            return "picture size out of range (1..4096) for " + e.name;
        if (auto err = allowOnly({"style", "color", "tool"}); !err.empty())
            return err;
        if (opts.count("style")) {
            const auto& style = opts.at("style");
            if (style != "silhouette" && style != "frame" && style != "clear")
                return "unknown style '" + style + "' for " + e.name;
        }
        if (opts.count("color") && !isHexColor(opts.at("color")))
            return "color must be RRGGBB for " + e.name;
        return {};
    }
    // Past the picture branch, so every remaining file type refuses a size.
    if (hasSize)
        return "only pictures take a size: " + e.name;
    if (endsWith(e.name, ".plist")) {
        e.kind = AssetKind::Particle;
        if (auto err = allowOnly({"kind", "texture"}); !err.empty())
            return err;
        if (auto err = kindIn({"burst", "stream", "flame", "glow", "sparkle"}); !err.empty())
            return err;
        // Keeps a texture that was given and otherwise adds the default, so later code can rely on
        // the option. Whether that picture is listed is checked by Manifest.
        e.options.try_emplace("texture", "particle_texture.png");
        const auto& tex = e.options.at("texture");
        if (!endsWith(tex, ".png") && !endsWith(tex, ".jpg"))
            return "texture must be a .png or .jpg picture for " + e.name;
        return {};
    }
    if (endsWith(e.name, ".mp3")) {
        e.kind = AssetKind::Sound;
        if (auto err = allowOnly({"kind", "secs"}); !err.empty())
            return err;
        if (auto err = kindIn({"click", "voice", "loop"}); !err.empty())
            return err;
        if (opts.count("secs") && !isPositiveSeconds(opts.at("secs")))
            return "secs must be a number of seconds in (0, 600] for " + e.name;
        return {};
    }
    if (endsWith(e.name, ".ttf")) {
        e.kind = AssetKind::Font;
        if (auto err = allowOnly({"kind"}); !err.empty())
            return err;
        return kindIn({"font"});
    }
    return "unknown file type (not .png, .jpg, .plist, .mp3 or .ttf): " + e.name;
}

} // namespace

ManifestLine ManifestLine::parse(std::string_view text, int lineNumber) {
    ManifestLine result;
    // Records the message in result and returns a copy of it, so each failing check can leave
    // parse() in one statement.
    auto fail = [&](std::string message) {
        result.status = Status::Error;
        result.error = std::move(message);
        return result;
    };
    std::string_view body = stripComment(text);
    std::vector<Token> tokens = tokenize(body);
    // Blank and comment-only lines keep the default status Blank.
    if (tokens.empty())
        return result;

    size_t first = 0; // first token after the name
    int width = 0, height = 0;
    // Finds where the name ends; the size read here is thrown away and parsed again below. For
    // "big tree (1).png 64x32 style=frame" it stops at 3, and the name is "big tree (1).png".
    while (first < tokens.size() && !parseSize(tokens[first].text, width, height) &&
           !isOption(tokens[first].text))
        ++first;
    if (first == 0)
        return fail("no file name before '" + std::string(tokens[0].text) + "'");

    ManifestEntry& e = result.entry;
    e.lineNumber = lineNumber;
    e.name = std::string(body.substr(tokens[0].begin, tokens[first - 1].end - tokens[0].begin));
    // Runs from the first token to the last, so changes to a comment or to outer whitespace leave
    // it the same. PackGenerator hashes this text to decide whether a file is up to date.
    e.line = std::string(body.substr(tokens[0].begin, tokens.back().end - tokens[0].begin));
    if (auto err = checkName(e.name); !err.empty())
        return fail(err);

    bool hasSize = false;
    // Sizes and options may come in any order, but once the name has ended any other token is an
    // error.
    for (size_t i = first; i < tokens.size(); ++i) {
        std::string_view tok = tokens[i].text;
        int w = 0, h = 0;
        if (parseSize(tok, w, h)) {
            if (hasSize)
                return fail("second size '" + std::string(tok) + "' for " + e.name);
            hasSize = true;
            e.width = w;
            e.height = h;
        } else if (isOption(tok)) {
            size_t eq = tok.find('=');
            std::string key(tok.substr(0, eq));
            // emplace does not overwrite, and its false result reveals a repeated key.
            if (!e.options.emplace(key, std::string(tok.substr(eq + 1))).second)
                return fail("option '" + key + "' given twice for " + e.name);
        } else {
            return fail("unexpected '" + std::string(tok) + "' after the name " + e.name);
        }
    }
    if (auto err = checkEntry(e, hasSize); !err.empty())
        return fail(err);
    result.status = Status::Entry;
    return result;
}

} // namespace assetpack
