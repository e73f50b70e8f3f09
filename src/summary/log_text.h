#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace vexar {

// The lines of a results log as text. The trainer writes Windows-1251 with CR LF line ends, but a log
// that a teacher opened and saved in an editor may come back in UTF-8 (with or without a byte-order
// mark), with LF or with CR alone. The encoding is decided once per file: a file that begins with the
// UTF-8 byte-order mark, or whose bytes are valid UTF-8 with some beyond ASCII, is UTF-8; any other is
// Windows-1251. CR, LF and CR LF all end a line (CRs doubled before an LF, as a text-mode write on
// Windows makes them, end one line). The device is read in large pieces, never whole.
class LogText {
  public:
    enum class Encoding { cp1251, utf8 };

    // Reads from the device's current position, which should be its start. A device that can be read
    // again from there is read once through to decide its encoding; one that cannot (a pipe) is decided
    // by its first piece.
    explicit LogText(QIODevice& device);

    Encoding encoding() const { return utf8_ ? Encoding::utf8 : Encoding::cp1251; }

    // The next line without its line end, and whether it had one: the last line of a file being
    // appended to may not have its end yet. A CR alone at the very end ends a line only in a file whose
    // earlier lines ended so; elsewhere it may be the first half of a CR LF still being written. A line
    // longer than any log writes is cut (the rest of it passed over), as it can only be noted as
    // belonging to no record. The text stays valid until the next call. False after the last line.
    bool next(QStringView& line, bool& ended);

  private:
    void decideEncoding();
    bool fill();         // reads more; false at the device's end
    qsizetype nextLf();  // the place in data_ of the first LF from at_ on, or data_'s size
    QStringView decode(const char* bytes, qsizetype size);

    QIODevice& device_;
    QByteArray data_;
    qsizetype at_ = 0;   // the first byte of data_ not yet handed out
    qsizetype lf_ = -1;  // what nextLf() found last
    bool atEnd_ = false;
    bool utf8_ = false;
    bool crAloneEnds_ = false;  // an earlier line ended in a CR alone
    bool passingOver_ = false;  // the rest of a line too long to keep
    QString text_;
    QStringDecoder utf8Decoder_{QStringDecoder::Utf8};
};

}  // namespace vexar
