#include "screen_model.h"

#include <algorithm>

namespace kestro::test {

namespace {

std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xf0) {
        return 4;
    }
    if (lead >= 0xe0) {
        return 3;
    }
    return lead >= 0xc0 ? 2 : 1;
}

}  // namespace

ScreenModel::ScreenModel(int width, int height) : width_(width), height_(height) {}

std::vector<std::string>& ScreenModel::cellsOf(int row)
{
    while (cells_.size() <= static_cast<std::size_t>(row)) {
        cells_.emplace_back(static_cast<std::size_t>(width_));
    }
    return cells_[static_cast<std::size_t>(row)];
}

void ScreenModel::write(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!pending_.empty() && pending_[0] == '\x1b') {
            pending_.push_back(c);
            if (pending_.size() == 2) {
                if (c != '[') {
                    throw Fault("an escape sequence other than CSI");
                }
            } else if (byte >= 0x40 && byte <= 0x7e) {
                const std::string digits = pending_.substr(2, pending_.size() - 3);
                if (!std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; })) {
                    throw Fault("a sequence with parameters other than one number: " + pending_.substr(1));
                }
                pending_.clear();
                control(c, digits.empty() ? -1 : std::stoi(digits));
            } else if (pending_.size() > 12) {
                throw Fault("an overlong escape sequence");
            }
            continue;
        }
        if (!pending_.empty()) {
            if (byte < 0x80 || byte > 0xbf) {
                throw Fault("a broken UTF-8 character");
            }
            pending_.push_back(c);
            if (pending_.size() == utf8Length(static_cast<unsigned char>(pending_[0]))) {
                put(std::move(pending_));
                pending_.clear();
            }
            continue;
        }
        if (c == '\x1b') {
            pending_ = "\x1b";
        } else if (c == '\r') {
            column_ = 0;
            wrapPending_ = false;
        } else if (c == '\n') {
            column_ = 0;
            lineFeed();
        } else if (byte < 0x20 || byte == 0x7f) {
            throw Fault("a control byte " + std::to_string(byte));
        } else if (byte >= 0x80) {
            if (byte < 0xc2 || byte > 0xf4) {
                throw Fault("a byte that is not UTF-8");
            }
            pending_ = std::string(1, c);
        } else {
            put(std::string(1, c));
        }
    }
}

void ScreenModel::put(std::string character)
{
    if (wrapPending_) {
        column_ = 0;
        lineFeed();
    }
    cellsOf(row_)[static_cast<std::size_t>(column_)] = std::move(character);
    if (column_ == width_ - 1) {
        wrapPending_ = true;
    } else {
        ++column_;
    }
}

void ScreenModel::lineFeed()
{
    wrapPending_ = false;
    if (row_ < height_ - 1) {
        ++row_;
        return;
    }
    cellsOf(row_);
    cells_.erase(cells_.begin());
}

void ScreenModel::control(char final, int count)
{
    if (wrapPending_) {
        throw Fault(std::string("ESC [ ") + final + " while the cursor waits to wrap");
    }
    const int n = count < 0 ? 1 : count;
    if (n == 0 && final != 'J' && final != 'K') {
        throw Fault("a move by 0");
    }
    switch (final) {
    case 'A':
        row_ = std::max(row_ - n, 0);
        break;
    case 'B':
        row_ = std::min(row_ + n, height_ - 1);
        break;
    case 'C':
        column_ = std::min(column_ + n, width_ - 1);
        break;
    case 'D':
        column_ = std::max(column_ - n, 0);
        break;
    case 'K':
    case 'J': {
        if (count > 0) {
            throw Fault("an erase other than to the end");
        }
        auto& line = cellsOf(row_);
        std::fill(line.begin() + column_, line.end(), std::string());
        if (final == 'J') {
            for (auto r = static_cast<std::size_t>(row_) + 1; r < cells_.size(); ++r) {
                std::fill(cells_[r].begin(), cells_[r].end(), std::string());
            }
        }
        break;
    }
    default:
        throw Fault(std::string("an unknown sequence ESC [ ") + final);
    }
}

void ScreenModel::resize(int width)
{
    width_ = width;
    for (auto& line : cells_) {
        line.resize(static_cast<std::size_t>(width));
    }
    column_ = std::min(column_, width_ - 1);
    wrapPending_ = false;
}

void ScreenModel::moveTo(int row, int column)
{
    row_ = std::clamp(row, 0, height_ - 1);
    column_ = std::clamp(column, 0, width_ - 1);
    wrapPending_ = false;
}

std::string ScreenModel::row(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size()) {
        return {};
    }
    std::string text;
    for (const auto& cell : cells_[static_cast<std::size_t>(row)]) {
        text += cell.empty() ? " " : cell;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int ScreenModel::usedRows() const
{
    return std::max(static_cast<int>(cells_.size()), row_ + 1);
}

std::vector<std::string> ScreenModel::rows() const
{
    std::vector<std::string> shown;
    shown.reserve(static_cast<std::size_t>(usedRows()));
    for (int r = 0; r < usedRows(); ++r) {
        shown.push_back(row(r));
    }
    while (static_cast<int>(shown.size()) > row_ + 1 && shown.back().empty()) {
        shown.pop_back();
    }
    return shown;
}

}  // namespace kestro::test
