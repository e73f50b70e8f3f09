// The trainer's font configuration, made current before the application starts, as the program does.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "app/trainer_fonts.h"
#include "engine/controls.h"

class TrainerFontsTest : public QObject {
    Q_OBJECT
  private slots:
    void screenFontsAreTheTrainerFace_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        // Sizes with a fraction are included because the size in pixels is compared exactly below.
        QTest::newRow("labels") << 9.75 << true;
        QTest::newRow("text boxes") << 16.5 << false;
        QTest::newRow("targets") << 36.0 << false;
    }

    void screenFontsAreTheTrainerFace() {
        QFETCH(double, points);
        QFETCH(bool, bold);
        const QFont font = vexar::arialFont(points, bold);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(info.bold(), bold);
        // QFont gives -1 as its pixel size when it was set in points, so this also requires
        // arialFont to set its size in pixels.
        QCOMPARE(info.pixelSize(), font.pixelSize());
        const QFontMetrics metrics(font);
        // The sample has Cyrillic with both forms of Ё, Latin, the number sign and a digit.
        for (const QChar letter : QStringLiteral("ЖЁжёQz№1")) {
            QVERIFY2(metrics.inFont(letter), qPrintable(QString(letter)));
        }
    }

    void everyOtherFamilyFallsBackOnTheTrainerFace_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("the toolkit's default") << QApplication::font().family();
        QTest::newRow("serif") << QStringLiteral("Times New Roman");
        QTest::newRow("monospace") << QStringLiteral("Courier New");
        QTest::newRow("unknown") << QStringLiteral("No Such Family");
    }

    void everyOtherFamilyFallsBackOnTheTrainerFace() {
        QFETCH(QString, family);
        // QFontInfo reports the face actually matched, while QFont::family() would just return the
        // name asked for.
        QCOMPARE(QFontInfo(QFont(family)).family(), QStringLiteral("Liberation Sans"));
    }

    void onlyTheTrainerFaceIsListed() {
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(QStringLiteral("Liberation Sans")));
        // Besides the face, only the toolkit's own generic names are listed.
        const QStringList generic = {QStringLiteral("Monospace"), QStringLiteral("Sans Serif"),
                                     QStringLiteral("Serif")};
        // The generic names are allowed but not required; any other family fails and is named in
        // the message.
        for (const QString& family : families) {
            QVERIFY2(family == QStringLiteral("Liberation Sans") || generic.contains(family),
                     qPrintable(family));
        }
        QStringList styles = QFontDatabase::styles(QStringLiteral("Liberation Sans"));
        // Sorting makes the comparison independent of the order in which Qt lists the styles. The
        // list must match entirely, so an italic style would fail it.
        styles.sort();
        QCOMPARE(styles, QStringList({QStringLiteral("Bold"), QStringLiteral("Regular")}));
    }
};

int main(int argc, char* argv[]) {
    // Qt sets up its fonts along with the application, so the configuration has to be in place
    // first. QTEST_MAIN would create the application before any code here could run, hence a main
    // of its own.
    vexar::useTrainerFonts();
    QApplication app(argc, argv);
    TrainerFontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_trainer_fonts.moc"
