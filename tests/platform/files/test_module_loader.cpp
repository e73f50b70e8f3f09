/*
 * Loads the built printing and pictures modules through moduleFunction() and checks that named
 * entry points are found, that a missing module or function gives null with a warning, and that
 * the pictures entry point really draws.
 */
#include <QTest>

#include "modules/pictures/render_svg.h"
#include "platform/files/module_loader.h"

using namespace vexar;

class TestModuleLoader : public QObject {
    Q_OBJECT
  private slots:
    void entryPointsOfTheBuiltModulesAreFound_data() {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("entryPoint");
        QTest::newRow("printing") << QByteArray("vexar_printing") << QByteArray("vexarSendDocument");
        QTest::newRow("pictures") << QByteArray("vexar_pictures") << QByteArray("vexarRenderSvg");
    }

    void entryPointsOfTheBuiltModulesAreFound() {
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, entryPoint);
        QVERIFY(moduleFunction(module.constData(), entryPoint.constData()) != nullptr);
    }

    void aMissingModuleOrEntryPointGivesNull() {
        // The warning has to be announced before the call that logs it; Qt Test fails the test if
        // it doesn't come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("module vexar_absent unusable"));
        QVERIFY(moduleFunction("vexar_absent", "vexarRenderSvg") == nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("module vexar_pictures unusable"));
        QVERIFY(moduleFunction("vexar_pictures", "vexarAbsent") == nullptr);
    }

    void thePicturesModuleDrawsTheFile() {
        const auto render =
            reinterpret_cast<RenderSvgFunction>(moduleFunction("vexar_pictures", "vexarRenderSvg"));
        QVERIFY(render != nullptr);
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared first; an alpha above zero at the
        // centre then shows that something was drawn.
        image.fill(Qt::transparent);
        render(QStringLiteral(VEXAR_ASSETS_DIR "/pictures/banner.svg"), image);
        QVERIFY(qAlpha(image.pixel(20, 20)) > 0);
    }
};

QTEST_MAIN(TestModuleLoader)
#include "test_module_loader.moc"
