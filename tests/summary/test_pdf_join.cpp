#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include "modules/class_report/pdf_join.h"
#include "pdf_reading.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// Each page's text, as pdftotext reads it.
QStringList pageTexts(const QString& pdf) {
    QStringList pages = toolOutput(u"pdftotext"_s, {pdf, u"-"_s}).split(u'\f');
    for (QString& page : pages) {
        page = page.simplified();
    }
    if (!pages.isEmpty() && pages.last().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

}  // namespace

class TestPdfJoin : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;

    // A PDF as the report's writer makes one: a page for each text, with a picture and a string in its
    // document information that reads like an object reference.
    QString written(const QString& name, const QString& title, const QStringList& pages) {
        const QString path = folder_.filePath(name);
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setCreator(u"vexar"_s);
        QPainter painter(&writer);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.newPage();
            }
            painter.drawText(QPointF(100, 200), pages[i]);
            painter.fillRect(QRectF(100, 400, 300 + 100 * i, 200), QColor(0x40, 0x80, 0xC0));
            painter.drawEllipse(QRectF(600, 400, 200, 200));
        }
        painter.end();
        return path;
    }

    QString joined(const QStringList& parts, QString& error, bool& done) {
        QFile out(folder_.filePath(u"joined.pdf"_s));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qFatal("cannot write %s", qPrintable(out.fileName()));
        }
        done = joinPdfFiles(parts, out, error);
        return out.fileName();
    }

  private slots:
    // The pages of every file, in the order of the files, each as it was drawn; the document's title
    // is the first file's.
    void joinsThePagesInOrder() {
        const QString first = written(u"a.pdf"_s, u"Результаты класса (1 0 R)"_s, {u"Alpha1"_s, u"Alpha2"_s});
        const QString second = written(u"b.pdf"_s, u"Вторая часть"_s, {u"Beta1"_s});
        const QString third = written(u"c.pdf"_s, u"Третья часть"_s, {u"Gamma1"_s, u"Gamma2"_s, u"Gamma3"_s});
        QString error;
        bool done = false;
        const QString pdf = joined({first, second, third}, error, done);
        QVERIFY2(done, qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(pdfInfoField(pdf, u"Pages"_s), u"6"_s);
        QCOMPARE(pdfInfoField(pdf, u"Title"_s), u"Результаты класса (1 0 R)"_s);
        QCOMPARE(pdfInfoField(pdf, u"Creator"_s), u"vexar"_s);
        QCOMPARE(pageTexts(pdf),
                 (QStringList{u"Alpha1"_s, u"Alpha2"_s, u"Beta1"_s, u"Gamma1"_s, u"Gamma2"_s, u"Gamma3"_s}));
        // Drawn the same as in the file it came from: the picture of a page compared with its original.
        const auto rendered = [](const QString& file, int page, const QString& into) {
            toolOutput(u"pdftoppm"_s, {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
                                       u"-r"_s, u"30"_s, u"-singlefile"_s, u"-png"_s, file, into});
            return QImage(into + u".png"_s);
        };
        const QImage original = rendered(third, 2, folder_.filePath(u"original"_s));
        const QImage copy = rendered(pdf, 5, folder_.filePath(u"copy"_s));
        QVERIFY(!original.isNull());
        QCOMPARE(copy, original);
    }

    // A file that is not such a PDF stops the joining before anything is written, and is named.
    void refusesWhatItCannotRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a PDF") << QByteArray("a results log, not a PDF\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("%PDF-1.4\n1 0 obj\n<<\n/Type /Catalog\n");
        QTest::newRow("a table that points nowhere") << QByteArray(
            "%PDF-1.4\nxref\n0 2\n0000000000 65535 f \n0000099999 00000 n \ntrailer\n<< /Size 2 "
            "/Root 1 0 R /Info 1 0 R >>\nstartxref\n9\n%%EOF\n");
    }
    void refusesWhatItCannotRead() {
        QFETCH(QByteArray, bytes);
        const QString good = written(u"good.pdf"_s, u"Класс"_s, {u"Alpha1"_s});
        const QString bad = folder_.filePath(u"bad.pdf"_s);
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QString error;
        bool done = true;
        const QString pdf = joined({good, bad}, error, done);
        QVERIFY(!done);
        QVERIFY2(error.contains(bad), qPrintable(error));
        QCOMPARE(QFileInfo(pdf).size(), 0);
    }
};

QTEST_MAIN(TestPdfJoin)
#include "test_pdf_join.moc"
