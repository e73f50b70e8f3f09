/*
 * Builds one PDF out of several by copying their objects under new numbers and writing a fresh
 * catalogue, page tree and cross-reference table. Part::read() finds where a file's objects lie
 * and which ones are special; joinPdfFiles() reads every Part first, then streams the objects out
 * through renumbered(), noting each one's offset. The offsets are counted from the first byte
 * written here, so `out` has to stand at its beginning. The page tree comes after the copied
 * objects, because its list of pages is known only then.
 */
#include "modules/class_report/pdf_join.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <memory>
#include <optional>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

constexpr qint64 kTailBytes =
    1024;  // the trailer and the cross-reference table's place are in the last of these

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
bool isSpace(char ch) {
    return ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t' || ch == '\f' || ch == '\0';
}

bool isDelimiter(char ch) {
    return isSpace(ch) || QByteArrayView("()<>[]{}/%").contains(ch);
}

// The number after `key` in `text` ("/Size 40", "/Root 2 0 R"), or nothing.
std::optional<qint64> numberAfter(const QByteArray& text, QByteArrayView key, qsizetype from = 0) {
    // When lastIndexOf() found nothing, `from` is -1 and the search starts at the last byte, where
    // a longer key cannot match.
    qsizetype at = text.indexOf(key, from);
    if (at < 0) {
        return std::nullopt;
    }
    at += key.size();
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    const qsizetype start = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    bool read = false;
    // Without digits after the key, or with too many for 64 bits, the conversion fails and nothing
    // is returned.
    const qint64 number = text.mid(start, at - start).toLongLong(&read);
    return read ? std::optional(number) : std::nullopt;
}

// The object numbers an array of references holds ("[ 6 0 R 13 0 R ]").
QList<qint64> referencesIn(QByteArrayView array) {
    QList<qint64> numbers;
    const QList<QByteArray> words = array.toByteArray().simplified().split(' ');
    // Three words make one reference. An empty array gives an empty list, and so does a triple
    // other than "N 0 R"; read() refuses both.
    for (qsizetype i = 0; i + 2 < words.size(); i += 3) {
        bool read = false;
        numbers.append(words[i].toLongLong(&read));
        if (!read || words[i + 1] != "0" || words[i + 2] != "R") {
            return {};
        }
    }
    return numbers;
}

// One file to join, read as far as the joining needs: where its objects lie, and which of them are its
// catalogue, page tree and document information.
class Part {
  public:
    explicit Part(const QString& path) : file_(path) {}

    // False, with a sentence, when the file is not a PDF of the kind joined.
    bool read(QString& error) {
        const auto fail = [&](const QString& what) {
            error = u"%1: %2"_s.arg(file_.fileName(), what);
            return false;
        };
        if (!file_.open(QIODevice::ReadOnly)) {
            return fail(file_.errorString());
        }
        const qint64 size = file_.size();
        // A file shorter than the tail is read from its start.
        file_.seek(std::max<qint64>(0, size - kTailBytes));
        const QByteArray tail = file_.read(kTailBytes);
        const std::optional<qint64> table = numberAfter(tail, "startxref", tail.lastIndexOf("startxref"));
        if (!table || *table <= 0 || *table >= size || !file_.seek(*table)) {
            return fail(u"нет таблицы объектов"_s);
        }
        // "xref", "0 N", then N lines of 20 bytes, then the trailer's dictionary.
        QByteArray heading = file_.readLine();
        heading += file_.readLine();
        const QList<QByteArray> words = heading.simplified().split(' ');
        bool counted = false;
        const qint64 count = words.size() == 3 ? words[2].toLongLong(&counted) : 0;
        if (words.value(0) != "xref" || words.value(1) != "0" || !counted || count < 2) {
            return fail(u"таблица объектов не та, что пишет эта программа"_s);
        }
        // An entry is a ten-digit offset, a space, a five-digit generation, a space, the letter n
        // or f and a two-byte line end, so the letter is at index 17.
        constexpr qint64 kEntry = 20;
        const QByteArray entries = file_.read(count * kEntry);
        const QByteArray trailer = file_.read(kTailBytes);
        if (entries.size() != count * kEntry) {
            return fail(u"таблица объектов оборвана"_s);
        }
        starts_.resize(count);
        // Object 0 heads the free list and is passed over. Any other entry must be in use and
        // start before the table, because object() later cuts the file at these offsets.
        for (qint64 i = 1; i < count; ++i) {
            const QByteArray entry = entries.mid(i * kEntry, kEntry);
            bool read = false;
            starts_[i] = entry.left(10).toLongLong(&read);
            if (!read || entry[17] != 'n' || starts_[i] <= 0 || starts_[i] >= *table) {
                return fail(u"объект %1 не на месте"_s.arg(i));
            }
        }
        tableStart_ = *table;
        // Each object runs to the next one's start in the file, the last to the table.
        QList<qint64> sorted(starts_.begin() + 1, starts_.end());
        std::sort(sorted.begin(), sorted.end());
        // What comes before the first object is the file's header; the first part's is copied to
        // the joined file.
        headerEnd_ = sorted.front();
        for (qint64 i = 1; i < count; ++i) {
            // Objects need not lie in number order. With starts 15, 300 and 90 and the table at
            // 500, object 1 ends at 90, object 2 at 500 and object 3 at 300.
            const auto next = std::upper_bound(sorted.cbegin(), sorted.cend(), starts_[i]);
            ends_.append(next == sorted.cend() ? tableStart_ : *next);
        }
        const std::optional<qint64> root = numberAfter(trailer, "/Root");
        const std::optional<qint64> info = numberAfter(trailer, "/Info");
        // Numbers outside 1 to count - 1 would index past starts_ and ends_ in object().
        if (!root || !info || *root >= count || *info >= count || *root < 1 || *info < 1) {
            return fail(u"у документа нет каталога"_s);
        }
        catalogue_ = *root;
        info_ = *info;
        // object() works from here on, as both offset lists are filled.
        const std::optional<qint64> pages = numberAfter(object(catalogue_), "/Pages");
        if (!pages || *pages < 1 || *pages >= count) {
            return fail(u"у документа нет дерева страниц"_s);
        }
        pageTree_ = *pages;
        const QByteArray tree = object(pageTree_);
        const qsizetype open = tree.indexOf('[', tree.indexOf("/Kids"));
        const qsizetype close = tree.indexOf(']', open);
        pages_ = open < 0 || close < 0
                     ? QList<qint64>()
                     : referencesIn(QByteArrayView(tree).sliced(open + 1, close - open - 1));
        // The joining counts each kid as one page, so the tree has to be flat, its kids the pages
        // themselves.
        if (pages_.isEmpty() ||
            std::any_of(pages_.cbegin(), pages_.cend(), [count](qint64 n) { return n < 1 || n >= count; })) {
            return fail(u"дерево страниц не то, что пишет эта программа"_s);
        }
        return true;
    }

    qint64 objectCount() const { return qint64(starts_.size()); }  // with the free object 0
    QByteArray header() { return bytes(0, headerEnd_); }
    // Needs a successful read() and a number from 1 to objectCount() - 1.
    QByteArray object(qint64 number) { return bytes(starts_[number], ends_[number - 1]); }
    qint64 catalogue() const { return catalogue_; }
    qint64 pageTree() const { return pageTree_; }
    qint64 info() const { return info_; }
    const QList<qint64>& pages() const { return pages_; }

  private:
    // Reads from the file at each call and keeps nothing, so memory holds just the object being
    // copied.
    QByteArray bytes(qint64 from, qint64 to) {
        file_.seek(from);
        return file_.read(to - from);
    }

    QFile file_;
    QList<qint64> starts_;  // by object number
    QList<qint64> ends_;    // by object number less one
    qint64 headerEnd_ = 0;
    qint64 tableStart_ = 0;
    qint64 catalogue_ = 0;
    qint64 pageTree_ = 0;
    qint64 info_ = 0;
    QList<qint64> pages_;
};

struct Reference {
    qint64 number = 0;
    qsizetype end = 0;  // just past its R
};

// The reference ("12 0 R") that begins at `at`, if one does.
std::optional<Reference> referenceAt(const QByteArray& text, qsizetype at, qsizetype end) {
    const auto skip = [&](qsizetype from, bool (*what)(char)) {
        while (from < end && what(text[from])) {
            ++from;
        }
        return from;
    };
    const qsizetype digits = skip(at, isDigit);
    const qsizetype generation = skip(digits, isSpace);
    const qsizetype generationEnd = skip(generation, isDigit);
    const qsizetype r = skip(generationEnd, isSpace);
    // Both gaps, the generation's digits and an R that ends its word are required: "12 0 R/" holds
    // a reference, "12 0 Rx" does not.
    const bool reference = generation > digits && generationEnd > generation && r > generationEnd &&
                           r < end && text[r] == 'R' && (r + 1 == end || isDelimiter(text[r + 1]));
    if (!reference) {
        return std::nullopt;
    }
    return Reference{text.mid(at, digits - at).toLongLong(), r + 1};
}

// An object's text with its number and every reference it makes renumbered by `renumber`; a stream's
// data, and the text in strings, kept as they are.
template <typename Renumber>
QByteArray renumbered(const QByteArray& object, qint64 number, Renumber renumber) {
    // The part to scan ends just after the dictionary's ">>". From there the stream goes over byte
    // for byte, since digits in its data may look like references.
    qsizetype end = object.indexOf(">>\nstream\n");
    end = end < 0 ? object.size() : end + 2;
    // Copying starts at "obj", which drops the old number and generation; the new ones are already
    // in `text`.
    const qsizetype body = object.indexOf("obj");
    QByteArray text = QByteArray::number(number) + " 0 ";
    text.reserve(object.size() + 16);
    for (qsizetype at = body; at < end;) {
        const char ch = object[at];
        if (ch == '(') {  // a string, to its closing parenthesis: escapes and nested pairs kept
            const qsizetype start = at;
            // The opening parenthesis raises the depth to 1 and the one that brings it back to 0
            // ends the string. In "(a(b)\))" the depth goes 1, 2, 1, the escaped parenthesis is
            // stepped over, and the last one closes.
            int depth = 0;
            for (; at < end; ++at) {
                if (object[at] == '\\') {
                    ++at;
                } else if (object[at] == '(') {
                    ++depth;
                } else if (object[at] == ')' && --depth == 0) {
                    ++at;
                    break;
                }
            }
            // A backslash as the last character scanned can carry `at` one past `end`, so the
            // slice is bounded.
            text.append(QByteArrayView(object).sliced(start, std::min(at, end) - start));
            continue;
        }
        if (isDigit(ch) && (at == 0 || !isDigit(object[at - 1]))) {
            // "N G R" is a reference; other numbers stay.
            if (const std::optional<Reference> reference = referenceAt(object, at, end)) {
                text.append(QByteArray::number(renumber(reference->number)));
                text.append(" 0 R");
                at = reference->end;
            } else {
                for (; at < end && isDigit(object[at]); ++at) {
                    text.append(object[at]);
                }
            }
            continue;
        }
        text.append(ch);
        ++at;
    }
    text.append(QByteArrayView(object).sliced(end));
    return text;
}

}  // namespace

bool joinPdfFiles(const QStringList& files, QIODevice& out, QString& error) {
    std::vector<std::unique_ptr<Part>> parts;
    for (const QString& file : files) {
        // The parts keep their files open, since objects are fetched from them during the writing
        // below.
        if (!parts.emplace_back(std::make_unique<Part>(file))->read(error)) {
            error = u"PDF не удалось собрать из частей: %1"_s.arg(error);
            return false;
        }
    }
    if (parts.empty()) {
        error = u"PDF не из чего собрать"_s;
        return false;
    }
    // The joined file's catalogue is object 1 and its page tree object 2; each file's objects follow in
    // turn. Each file's own catalogue and page tree, and the document information of all but the first,
    // are left empty.
    constexpr qint64 kCatalogue = 1;
    constexpr qint64 kPageTree = 2;
    qint64 written = 0;
    bool whole = true;
    const auto write = [&](const QByteArray& bytes) {
        // After the first short write nothing more is sent; the failure is reported once, at the
        // end.
        whole = whole && out.write(bytes) == bytes.size();
        written += bytes.size();
    };
    // Indexed by new object number. Entry 0 is the free object, and 1 and 2 are filled in once
    // those objects are written.
    QList<qint64> starts(kPageTree + 1, 0);
    QByteArray kids;
    qint64 pageCount = 0;
    qint64 info = 0;
    write(parts.front()->header());
    qint64 base = kPageTree;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        Part& part = *parts[p];
        // References to a file's own page tree lead to the joined one, so its pages get the right
        // parent. Other numbers move by `base`: a first file of 40 objects takes 3 to 42, and the
        // second begins at 43.
        const auto renumber = [&](qint64 old) { return old == part.pageTree() ? kPageTree : base + old; };
        for (qint64 old = 1; old < part.objectCount(); ++old) {
            // Appending gives the right index only because the numbers run on without a gap from
            // kPageTree + 1.
            starts.append(written);
            const qint64 number = base + old;
            // Left-out objects are still written, as null, so that each number keeps its place in
            // the table.
            if (old == part.catalogue() || old == part.pageTree() || (p > 0 && old == part.info())) {
                write(QByteArray::number(number) + " 0 obj\nnull\nendobj\n");
            } else {
                write(renumbered(part.object(old), number, renumber));
            }
        }
        for (const qint64 page : part.pages()) {
            kids += QByteArray::number(renumber(page)) + " 0 R\n";
        }
        pageCount += part.pages().size();
        if (p == 0) {
            // Must come before `base` moves on, because `renumber` reads it by reference.
            info = renumber(part.info());
        }
        base += part.objectCount() - 1;
    }
    starts[kCatalogue] = written;
    write("1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n");
    starts[kPageTree] = written;
    write("2 0 obj\n<<\n/Type /Pages\n/Kids\n[\n" + kids + "]\n/Count " + QByteArray::number(pageCount) +
          "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\nendobj\n");
    const qint64 table = written;
    QByteArray entries = "xref\n0 " + QByteArray::number(starts.size()) + "\n0000000000 65535 f \n";
    for (qsizetype i = 1; i < starts.size(); ++i) {
        // Each line must be exactly 20 bytes, for readers reach an entry by its number: offset
        // 1234 becomes "0000001234", followed by ten more characters.
        entries += QByteArray::number(starts[i]).rightJustified(10, '0') + " 00000 n \n";
    }
    write(entries);
    write("trailer\n<<\n/Size " + QByteArray::number(starts.size()) + "\n/Info " + QByteArray::number(info) +
          " 0 R\n/Root 1 0 R\n>>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    if (!whole) {
        error = u"PDF не удалось записать: %1"_s.arg(out.errorString());
    }
    return whole;
}

}  // namespace vexar
