#include "summary/log_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/text/cp1251.h"

namespace vexar {
namespace {

constexpr qsizetype kPiece = qsizetype(1) << 20;
// A record's lines are well under a hundred characters; a longer one is kept only far enough to be
// quoted in its note.
constexpr qsizetype kLongestLine = qsizetype(1) << 16;
constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

// Follows UTF-8 through the pieces of a file: whether every byte so far fits, and whether any was
// beyond ASCII. A sequence cut by the file's end counts as fitting, as the line it is in is unfinished.
class Utf8Check {
  public:
    void add(const char* bytes, qsizetype size) {
        const auto* at = reinterpret_cast<const uchar*>(bytes);
        const auto* end = at + size;
        while (valid_ && at < end) {
            if (pending_ > 0) {
                valid_ = *at >= low_ && *at <= high_;
                low_ = 0x80;
                high_ = 0xBF;
                --pending_;
                ++at;
                continue;
            }
            // Most of a log is ASCII: eight bytes at a time while it is.
            quint64 word = 0;
            while (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080ULL) == 0)) {
                at += 8;
            }
            if (at < end) {
                lead(*at++);
            }
        }
    }
    bool valid() const { return valid_; }
    bool beyondAscii() const { return beyondAscii_; }

  private:
    // The bytes that may follow a lead byte, as Unicode allows them: no overlong forms, no surrogates,
    // nothing past U+10FFFF.
    void lead(uchar byte) {
        if (byte < 0x80) {
            return;
        }
        beyondAscii_ = true;
        if (byte >= 0xC2 && byte <= 0xDF) {
            pending_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            pending_ = 2;
            low_ = byte == 0xE0 ? 0xA0 : 0x80;
            high_ = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            pending_ = 3;
            low_ = byte == 0xF0 ? 0x90 : 0x80;
            high_ = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            valid_ = false;
        }
    }

    int pending_ = 0;
    uchar low_ = 0x80;
    uchar high_ = 0xBF;
    bool valid_ = true;
    bool beyondAscii_ = false;
};

const std::array<char16_t, 256>& cp1251Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> made{};
        for (int code = 0; code < 256; ++code) {
            made[std::size_t(code)] = cp1251::toUnicode(code).unicode();
        }
        return made;
    }();
    return table;
}

}  // namespace

LogText::LogText(QIODevice& device) : device_(device) {
    decideEncoding();
}

void LogText::decideEncoding() {
    const qint64 start = device_.pos();
    fill();
    if (data_.startsWith(kByteOrderMark)) {
        utf8_ = true;
        at_ = kByteOrderMark.size();
        return;
    }
    Utf8Check check;
    check.add(data_.constData(), data_.size());
    // A Windows-1251 log fails at its first Cyrillic letter, on its first line; only a log that is still
    // UTF-8 after its first piece is read through, in pieces of its own, and then read on from there.
    if (check.valid() && !atEnd_ && !device_.isSequential()) {
        QByteArray piece(kPiece, Qt::Uninitialized);
        while (check.valid()) {
            const qint64 got = device_.read(piece.data(), kPiece);
            if (got <= 0) {
                break;
            }
            check.add(piece.constData(), got);
        }
        if (!device_.seek(start + data_.size())) {
            atEnd_ = true;  // the device has its error, which the reader reports
        }
    }
    utf8_ = check.valid() && check.beyondAscii();
}

bool LogText::fill() {
    if (atEnd_) {
        return false;
    }
    data_.remove(0, at_);
    at_ = 0;
    lf_ = -1;
    // A file is read to its end in pieces of at most a megabyte; most of a class's logs are far smaller.
    const qint64 left = device_.isSequential() ? kPiece : device_.size() - device_.pos();
    const qint64 asked = std::clamp<qint64>(left + 1, 1, kPiece);
    const qsizetype kept = data_.size();
    data_.resize(kept + asked);
    const qint64 got = device_.read(data_.data() + kept, asked);
    data_.resize(kept + std::max<qint64>(got, 0));
    // A file that gives less than it was asked for is at its end; what is appended after it is for the
    // next summary.
    atEnd_ = got <= 0 || (!device_.isSequential() && got < asked);
    return got > 0;
}

qsizetype LogText::nextLf() {
    // A file of CRs alone has no LF to find: it is looked for once per piece, not once per line.
    if (lf_ < at_) {
        const auto* found = static_cast<const char*>(
            std::memchr(data_.constData() + at_, '\n', std::size_t(data_.size() - at_)));
        lf_ = found != nullptr ? found - data_.constData() : data_.size();
    }
    return lf_;
}

QStringView LogText::decode(const char* bytes, qsizetype size) {
    text_.resize(size);
    QChar* out = text_.data();
    if (utf8_) {
        utf8Decoder_.resetState();
        return QStringView(out, utf8Decoder_.appendToBuffer(out, QByteArrayView(bytes, size)));
    }
    const std::array<char16_t, 256>& table = cp1251Table();
    for (qsizetype i = 0; i < size; ++i) {
        out[i] = QChar(table[uchar(bytes[i])]);
    }
    return QStringView(out, size);
}

bool LogText::next(QStringView& line, bool& ended) {
    for (;;) {
        const char* begin = data_.constData() + at_;
        const qsizetype size = data_.size() - at_;
        const qsizetype lfAt = nextLf();
        const char* lf = lfAt < data_.size() ? data_.constData() + lfAt : nullptr;
        const qsizetype beforeLf = lfAt - at_;
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', std::size_t(beforeLf)));
        qsizetype length = cr != nullptr ? cr - begin : beforeLf;  // the line without its end
        qsizetype next = length;                                   // where the line after it begins
        ended = true;
        if (cr != nullptr) {
            qsizetype after = length;
            while (after < size && begin[after] == '\r') {
                ++after;
            }
            if (after < size || atEnd_) {
                const bool crLf = after < size && begin[after] == '\n';
                next = crLf ? after + 1 : length + 1;
                ended = crLf || after < size || crAloneEnds_;
                crAloneEnds_ = crAloneEnds_ || !crLf;
            } else {
                next = -1;  // the CRs reach the end of what is read: an LF may follow them
            }
        } else if (lf != nullptr) {
            next = length + 1;
        } else if (atEnd_) {
            if (size == 0) {
                return false;
            }
            next = size;
            ended = false;
        } else {
            next = -1;
        }
        if (next < 0 && size >= kLongestLine) {
            // No line of a log is this long: what there is of it is noted, the rest passed over.
            at_ += size;
            if (passingOver_) {
                continue;
            }
            passingOver_ = true;
            line = decode(begin, kLongestLine);
            ended = true;
            return true;
        }
        if (next < 0) {
            fill();
            continue;
        }
        at_ += next;
        if (passingOver_) {
            passingOver_ = false;
            continue;
        }
        line = decode(begin, length);
        return true;
    }
}

}  // namespace vexar
