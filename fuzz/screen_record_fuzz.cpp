// Fuzzes the screen record: the input is a script of clears, colours, texts and widths (byte % 5
// picks the step; a text takes its length and then its bytes from what follows, a long text
// repeats them; a width takes the next byte). After every step the record is checked against a
// plain model that keeps all the text since the last clear, without a limit, and works the
// rows' starts out from it anew, characters taking the columns of the tests' width table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/screen_record.h"
#include "console/text.h"
#include "model_check.h"
#include "screen_model.h"

namespace {

using kestro::io::ScreenRecord;
namespace text = kestro::io::text;

using kestro::fuzz::check;

const char* const kColours[] = {"\x1b[0;94m", "\x1b[0;91m", "\x1b[0;35m", "\x1b[0;93m"};

struct Model {
    std::string text;                                          // since the last clear, bells left out
    std::vector<std::pair<std::size_t, std::string>> colours;  // every change, with where it came
    std::string colourBefore;                                  // in force at the last clear
    int width = 80;                                            // the terminal's
    // No width came after the text outgrew what the record keeps whole, so every cut it made
    // counted rows of this width.
    bool widthSteady = true;

    // The colour in force at position at of text.
    std::string colourAt(std::size_t at) const
    {
        std::string colour = colourBefore;
        for (const auto& [where, sequence] : colours) {
            if (where <= at) {
                colour = sequence;
            }
        }
        return colour;
    }

    // Where the cursor stands before each byte of text: the column in its row on a terminal
    // width columns wide, from the last CR or LF, a character that does not fit going to the
    // next row and one that fills the row leaving the cursor waiting there (at the width); escape
    // sequences (ESC then one byte, or ESC [ up to a final byte) and other controls take none,
    // tabs stop every 8 short of the last column; bytes that are no UTF-8 take one column for
    // each longest run that begins a character. Also whether it is inside an escape sequence,
    // and the columns of what starts there.
    struct Place {
        int column = 0;
        bool inEscape = false;
        int columns = 0;
    };
    std::vector<Place> places() const
    {
        std::vector<Place> places(text.size() + 1);
        enum { plain, afterEscape, inSequence } state = plain;
        int column = 0;
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            places[i] = {column, state != plain, 0};
            if (state == afterEscape) {
                state = byte == '[' ? inSequence : plain;
            } else if (state == inSequence) {
                state = byte >= 0x40 && byte <= 0x7e ? plain : inSequence;
            } else if (byte == 0x1b) {
                state = afterEscape;
            } else if (byte == '\n' || byte == '\r') {
                column = 0;
            } else if (byte == '\b') {
                column = column > 0 ? column - 1 : 0;
            } else if (byte == '\t') {
                column = std::min(column / 8 * 8 + 8, width - 1);
            } else if (byte >= 0x20 && byte != 0x7f) {
                std::size_t length = 1;
                int columns = 1;
                if (const auto decoded = text::decode(std::string_view(text).substr(i))) {
                    length = decoded->length;
                    columns = text::isControl(decoded->codePoint)
                                  ? 1
                                  : std::min(text::displayWidth(decoded->codePoint), width);
                } else {
                    while (i + length < text.size() &&
                           text::continuesCharacter(std::string_view(text).substr(i, length),
                                                    static_cast<unsigned char>(text[i + length]))) {
                        ++length;
                    }
                }
                places[i].columns = columns;
                if (columns > 0 && column + columns > width) {
                    column = 0;
                }
                column += columns;
                for (std::size_t inside = 1; inside < length; ++inside) {
                    places[i + inside] = {column, false, 0};
                }
                i += length;
                continue;
            }
            ++i;
        }
        places.back() = {column, state != plain, 0};
        return places;
    }

    // Whether the record may keep the text from position at: a character's start outside any
    // escape sequence, where what starts there stands at the start of a row on the terminal.
    bool rowStart(const std::vector<Place>& places, std::size_t at) const
    {
        const Place& place = places[at];
        return (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && !place.inEscape &&
               (place.column == 0 || (place.columns > 0 && place.column + place.columns > width));
    }

    // What a repaint of the text from position from shows, in its colours.
    std::string repaintFrom(std::size_t from) const
    {
        std::string painted = colourAt(from);
        std::size_t done = from;
        for (const auto& [where, sequence] : colours) {
            if (where > from) {
                painted.append(text, done, where - done);
                painted += sequence;
                done = where;
            }
        }
        painted.append(text, done, std::string::npos);
        return painted;
    }
};

void checkAgainst(const ScreenRecord& record, const Model& model)
{
    const std::string repaint = record.repaint();
    if (model.text.size() <= 2 * ScreenRecord::kLimit) {
        check(repaint == model.repaintFrom(0), "a text within the limit is repainted whole");
        return;
    }
    // A long text from some point on: at least its newest kLimit bytes, at most twice that. Only
    // the points whose repaint would have the same size are compared whole. The point is the
    // start of a row of its line, unless none of those came before it in that range (the
    // record found none where it cut, so it kept from a character's start).
    const std::vector<Model::Place> places = model.places();
    bool matched = false;
    bool kept = false;
    bool rowStartSeen = false;
    std::size_t later = 0;  // the first colour change after from
    std::size_t colourBytesAfter = 0;
    for (const auto& change : model.colours) {
        colourBytesAfter += change.second.size();
    }
    for (std::size_t from = model.text.size() - 2 * ScreenRecord::kLimit;
         from + ScreenRecord::kLimit <= model.text.size() && !kept; ++from) {
        const bool atRowStart = model.rowStart(places, from);
        rowStartSeen = rowStartSeen || atRowStart;
        while (later < model.colours.size() && model.colours[later].first <= from) {
            colourBytesAfter -= model.colours[later].second.size();
            ++later;
        }
        const std::string& colour = later == 0 ? model.colourBefore : model.colours[later - 1].second;
        const std::size_t size = colour.size() + model.text.size() - from + colourBytesAfter;
        if (size == repaint.size() && repaint == model.repaintFrom(from)) {
            matched = true;
            kept = !model.widthSteady || atRowStart || !rowStartSeen;
        }
    }
    check(matched, "a long text is repainted from a point among its newest bytes, in the colour there");
    check(kept, "a long text is kept from the start of a row of its line");
}

}  // namespace

void kestro::fuzz::checkScreenRecord(const std::uint8_t* data, std::size_t size)
{
    text::setWidthRule(kestro::testing::tableColumns);
    ScreenRecord record;
    Model model;
    std::size_t at = 0;
    while (at < size) {
        const int step = data[at++] % 5;
        if (step == 0) {
            record.clear();
            model.colourBefore = model.colourAt(model.text.size());
            model.colours.clear();
            model.text.clear();
            model.widthSteady = true;
        } else if (step == 4) {
            const int width = at < size ? data[at++] % 160 + 1 : 80;
            record.setWidth(width);
            model.width = width;
            if (model.text.size() > 2 * ScreenRecord::kLimit) {
                model.widthSteady = false;
            }
        } else if (step == 1) {
            const char* colour = kColours[at < size ? data[at++] % 4 : 0];
            record.setColour(colour);
            if (!model.colours.empty() && model.colours.back().first == model.text.size()) {
                model.colours.back().second = colour;
            } else {
                model.colours.emplace_back(model.text.size(), colour);
            }
        } else {
            const std::size_t length = at < size ? data[at++] % 32U : 0U;
            std::string text(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
            at += text.size();
            if (step == 3 && !text.empty()) {
                // A long text, as inf writes: the bytes again and again, past the record's limit.
                std::string repeated;
                while (repeated.size() < ScreenRecord::kLimit / 2) {
                    repeated += text;
                }
                text = repeated;
            }
            record.write(text);
            for (const char c : text) {
                if (c != '\a') {
                    model.text.push_back(c);
                }
            }
        }
        // Checked after every step while that is cheap, and at the end always.
        if (model.text.size() <= ScreenRecord::kLimit || at >= size) {
            checkAgainst(record, model);
        }
    }
}
