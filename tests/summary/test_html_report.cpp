#include <QBuffer>
#include <QStringDecoder>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <functional>

#include "exercises/keyboard_keys.h"
#include "summary/html_report.h"

using namespace vexar;
using namespace Qt::StringLiterals;

namespace {

// An element of the page as the test reads it back: its name, attributes, own text and children.
struct Node {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QList<Node> children;

    QString attribute(const QString& key) const { return attributes.value(key).toString(); }
    double number(const QString& key) const { return attributes.value(key).toDouble(); }

    // Every element below this one with the name, in document order.
    QList<const Node*> all(const QString& wanted) const {
        QList<const Node*> found;
        for (const Node& child : children) {
            if (child.name == wanted) {
                found.append(&child);
            }
            found.append(child.all(wanted));
        }
        return found;
    }

    QStringList texts(const QString& wanted) const {
        QStringList found;
        for (const Node* node : all(wanted)) {
            found.append(node->text);
        }
        return found;
    }
};

Node readNode(QXmlStreamReader& reader) {
    Node node{reader.name().toString(), reader.attributes(), {}, {}};
    while (reader.readNext() != QXmlStreamReader::EndElement && !reader.hasError()) {
        if (reader.isStartElement()) {
            node.children.append(readNode(reader));
        } else if (reader.isCharacters()) {
            node.text += reader.text();
        }
    }
    return node;
}

// The page written for the report, read back strictly: it must be UTF-8 and well-formed markup (so that
// no text of the report could have opened or closed an element), hold no script, no handler attribute
// and nothing to be fetched from elsewhere.
Node writtenPage(const ReportDocument& report) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writeHtmlReport(report, out);
    const QByteArray bytes = out.data();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        qFatal("the page is not UTF-8");
    }
    for (const QString& banned : {u"<script"_s, u"http:"_s, u"https:"_s, u"url("_s, u"@import"_s, u"<link"_s,
                                  u"<img"_s, u"src="_s, u"href="_s, u"javascript:"_s, u"@font-face"_s}) {
        if (text.contains(banned, Qt::CaseInsensitive)) {
            qFatal("the page holds \"%s\"", qPrintable(banned));
        }
    }
    QXmlStreamReader reader(bytes);
    Node page;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            page.children.append(readNode(reader));
        }
    }
    if (reader.hasError()) {
        qFatal("the page is not well-formed: %s at line %lld", qPrintable(reader.errorString()),
               reader.lineNumber());
    }
    std::function<void(const Node&)> check = [&check](const Node& node) {
        if (node.name.compare(u"script"_s, Qt::CaseInsensitive) == 0 ||
            node.name.compare(u"iframe"_s, Qt::CaseInsensitive) == 0) {
            qFatal("the page has a %s element", qPrintable(node.name));
        }
        for (const QXmlStreamAttribute& attribute : node.attributes) {
            if (attribute.name().startsWith(u"on"_s, Qt::CaseInsensitive)) {
                qFatal("the page has a handler %s", qPrintable(attribute.name().toString()));
            }
        }
        for (const Node& child : node.children) {
            check(child);
        }
    };
    check(page);
    return page;
}

// The figures of the page's charts or keyboards: each figure's caption and its picture.
QList<const Node*> figures(const Node& page, const QString& kind) {
    QList<const Node*> found;
    for (const Node* figure : page.all(u"figure"_s)) {
        if (figure->attribute(u"class"_s) == kind) {
            found.append(figure);
        }
    }
    return found;
}

const Node& pictureOf(const Node* figure) {
    const QList<const Node*> svgs = figure->all(u"svg"_s);
    if (svgs.size() != 1) {
        qFatal("a figure holds %lld pictures", qsizetype(svgs.size()));
    }
    return *svgs.front();
}

ReportTable classTable(const QStringList& surnames) {
    ReportTable table{u"Лучшая скорость"_s, {u"Фамилия"_s, u"Ру2"_s}, {false, true}, {}};
    for (qsizetype i = 0; i < surnames.size(); ++i) {
        table.rows.append({surnames[i], QString::number(60 + i)});
    }
    return table;
}

ReportChart speedsOverDays(const QString& label) {
    return {u"Скорость по дням"_s,
            u"зн/мин"_s,
            {},
            {{label, {{QDate(2026, 12, 1), 40}, {QDate(2026, 12, 3), 55}, {QDate(2026, 12, 10), 72}}}}};
}

}  // namespace

class TestHtmlReport : public QObject {
    Q_OBJECT

  private slots:
    // A text of the report is shown as the characters it holds, wherever the report puts it: in the
    // title, a heading, a note, a table's caption, heading or cell, a chart's bar, value, unit and legend,
    // a picture's caption. None of it may become markup or an attribute.
    void surnamesStandAsTyped_data() {
        QTest::addColumn<QString>("surname");
        QTest::newRow("formula") << u"=1+1"_s;
        QTest::newRow("minus") << u"-2"_s;
        QTest::newRow("at") << u"@A1"_s;
        QTest::newRow("script") << u"<script>alert(1)</script>"_s;
        QTest::newRow("quote") << u"\"; DROP"_s;
        QTest::newRow("apostrophe and ampersand") << u"Д'Арк & <b>Ко</b>"_s;
    }
    void surnamesStandAsTyped() {
        QFETCH(QString, surname);
        ReportDocument report{surname, u"Класс: "_s + surname, {}};
        ReportTable table = classTable({u"Абрамова"_s, surname});
        table.caption = surname;
        table.header[1] = surname;
        ReportSection classSection{u"Класс"_s, {u"Лучший: "_s + surname}, {table}, {}, {}};
        classSection.charts.append({surname, surname, {{surname, 75, surname}}, {}});
        report.sections.append(classSection);
        ReportSection pupil{surname, {surname}, {}, {speedsOverDays(surname)}, {}};
        pupil.keyboards.append({surname, false, {{32, 10, 1}}});
        report.sections.append(pupil);

        const Node page = writtenPage(report);
        QCOMPARE(page.texts(u"title"_s).value(0), surname);
        QCOMPARE(page.texts(u"h1"_s), QStringList{surname});
        QCOMPARE(page.texts(u"h2"_s), (QStringList{u"Класс"_s, surname}));
        QVERIFY(page.texts(u"p"_s).contains(u"Класс: "_s + surname));
        QVERIFY(page.texts(u"p"_s).contains(u"Лучший: "_s + surname));
        QVERIFY(page.texts(u"p"_s).contains(surname));
        QCOMPARE(page.texts(u"caption"_s), QStringList{surname});
        QCOMPARE(page.texts(u"th"_s), (QStringList{u"Фамилия"_s, surname}));
        QCOMPARE(page.texts(u"td"_s), (QStringList{u"Абрамова"_s, u"60"_s, surname, u"61"_s}));
        QCOMPARE(page.texts(u"figcaption"_s), (QStringList{surname, u"Скорость по дням"_s, surname}));
        const QList<const Node*> charts = figures(page, u"chart"_s);
        QCOMPARE(charts.size(), 2);
        // The bar's label, its value and the unit over the axis.
        QCOMPARE(pictureOf(charts[0]).texts(u"text"_s).count(surname), 3);
        QVERIFY(pictureOf(charts[1]).texts(u"text"_s).contains(surname));  // the line's legend
        QCOMPARE(pictureOf(charts[0]).texts(u"title"_s), QStringList{surname});
    }

    // A table keeps its columns: the heading row in the head, each row's cells in order, a short row
    // filled up to the heading's width, and the numbers' columns marked to stand right.
    void tablesKeepTheirColumns() {
        ReportTable table{{}, {u"Фамилия"_s, u"Уровень"_s, u"Скорость"_s}, {false, false, true}, {}};
        table.rows = {{u"Жуков"_s, u"Ру2"_s, u"50"_s}, {u"Ёлкин"_s}};
        const Node page = writtenPage({u"Отчёт"_s, {}, {{u"Класс"_s, {}, {table}, {}, {}}}});
        QCOMPARE(page.all(u"caption"_s).size(), 0);
        const QList<const Node*> rows = page.all(u"tr"_s);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0]->texts(u"th"_s), table.header);
        QCOMPARE(rows[1]->texts(u"td"_s), (QStringList{u"Жуков"_s, u"Ру2"_s, u"50"_s}));
        QCOMPARE(rows[2]->texts(u"td"_s), (QStringList{u"Ёлкин"_s, QString(), QString()}));
        for (const Node* row : rows) {
            QCOMPARE(row->children.size(), 3);
            for (int c = 0; c < 3; ++c) {
                QCOMPARE(row->children[c].attribute(u"class"_s) == u"number"_s, c == 2);
            }
        }
        QCOMPARE(page.all(u"thead"_s).size(), 1);
    }

    // Each chart speaks of its own unit only: the unit stands over its value axis once, and no other
    // chart's unit is anywhere in its picture.
    void eachChartHasOneUnit() {
        ReportSection section{u"Класс"_s, {}, {}, {}, {}};
        section.charts.append(
            {u"Знаки"_s, u"зн/мин"_s, {{u"Ру2"_s, 80, u"80"_s}, {u"Ан2"_s, 45, u"45"_s}}, {}});
        section.charts.append({u"Слова"_s, u"сл/мин"_s, {{u"Ру4"_s, 12, u"12"_s}}, {}});
        section.charts.append({u"Фразы"_s, u"фр/мин"_s, {}, {{u"Ру5"_s, {{QDate(2026, 12, 2), 2.5}}}}});
        const Node page = writtenPage({u"Отчёт"_s, {}, {section}});
        const QList<const Node*> charts = figures(page, u"chart"_s);
        const QStringList units = {u"зн/мин"_s, u"сл/мин"_s, u"фр/мин"_s};
        QCOMPARE(charts.size(), units.size());
        for (qsizetype i = 0; i < charts.size(); ++i) {
            const QString all = pictureOf(charts[i]).texts(u"text"_s).join(u'\n');
            for (const QString& unit : units) {
                QCOMPARE(all.count(unit), unit == units[i] ? 1 : 0);
            }
        }
    }

    // Bars stand on one axis, as high as their values in proportion, each with its value above it and
    // its label below; the axis's steps rise from zero to at least the highest value.
    void barsAreDrawnToScale() {
        const QList<ReportChart::Bar> bars = {
            {u"Ру1"_s, 30, u"30"_s}, {u"Ру2"_s, 90, u"90"_s}, {u"Ан2"_s, 45, {}}};
        const Node page = writtenPage(
            {u"Отчёт"_s, {}, {{u"Класс"_s, {}, {}, {{u"Скорость"_s, u"зн/мин"_s, bars, {}}}, {}}}});
        const Node& picture = pictureOf(figures(page, u"chart"_s).value(0));
        const QList<const Node*> rects = picture.all(u"rect"_s);
        QCOMPARE(rects.size(), bars.size());
        const double base = rects[0]->number(u"y"_s) + rects[0]->number(u"height"_s);
        for (qsizetype i = 0; i < bars.size(); ++i) {
            QCOMPARE(rects[i]->number(u"y"_s) + rects[i]->number(u"height"_s), base);
            QVERIFY(qAbs(rects[i]->number(u"height"_s) / rects[1]->number(u"height"_s) - bars[i].value / 90) <
                    0.01);
            if (i > 0) {
                QVERIFY(rects[i]->number(u"x"_s) >
                        rects[i - 1]->number(u"x"_s) + rects[i - 1]->number(u"width"_s));
            }
        }
        const QStringList texts = picture.texts(u"text"_s);
        for (const QString& expected : {u"Ру1"_s, u"Ру2"_s, u"Ан2"_s, u"30"_s, u"90"_s, u"45"_s}) {
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        }
        QList<double> steps;
        for (const QString& text : texts) {
            bool number = false;
            const double value = text.toDouble(&number);
            if (number && !QStringList{u"30"_s, u"90"_s, u"45"_s}.contains(text)) {
                steps.append(value);
            }
        }
        QVERIFY(steps.size() >= 3);
        QCOMPARE(steps.front(), 0.0);
        QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
        QVERIFY(steps.back() >= 90);
    }

    // Lines run over the dates in time's proportion, one per series, with a mark at each point, the
    // dates under the axis and a legend naming each series.
    void linesRunOverTheDates() {
        ReportChart chart = speedsOverDays(u"Ру2"_s);
        chart.lines.append({u"Ру3"_s, {{QDate(2026, 12, 3), 20}}});
        const Node page = writtenPage({u"Отчёт"_s, {}, {{u"Иванов"_s, {}, {}, {chart}, {}}}});
        const Node& picture = pictureOf(figures(page, u"chart"_s).value(0));
        QList<const Node*> series;
        for (const Node* line : picture.all(u"polyline"_s)) {
            if (line->attribute(u"points"_s).count(u' ') == 2) {  // the one line of three points
                series.append(line);
            }
        }
        QCOMPARE(series.size(), 1);
        QList<double> xs;
        for (const QString& pair : series[0]->attribute(u"points"_s).split(u' ')) {
            xs.append(pair.section(u',', 0, 0).toDouble());
        }
        // 1, 3 and 10 December: the second point a ninth of the way from the first to the last.
        QVERIFY(qAbs((xs[1] - xs[0]) / (xs[2] - xs[0]) - 2.0 / 9) < 0.01);
        const QStringList texts = picture.texts(u"text"_s);
        for (const QString& expected :
             {u"01.12"_s, u"03.12"_s, u"10.12"_s, u"Ру2"_s, u"Ру3"_s, u"зн/мин"_s}) {
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        }
        // A mark for each of the four points, and one beside each of the two legend's entries.
        QCOMPARE(picture.all(u"circle"_s).size() + picture.all(u"polygon"_s).size(), 4 + 2);
    }

    // Each key of the keyboard lies at its place on the level-1 picture, in the colour the legend gives
    // for its share of errors: the legend's green with none, its red from three in ten, the colour of
    // "10 %" at one in ten, grey for a key that was never a target.
    void keyboardKeysShowTheirShareOfErrors_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Russian") << false;
        QTest::newRow("English") << true;
    }
    void keyboardKeysShowTheirShareOfErrors() {
        QFETCH(bool, english);
        const std::span<const PictureKey> keys = english ? keyboard::englishKeys() : keyboard::russianKeys();
        constexpr int sure = 29, weak = 33, fair = 15;  // ф/a, п/g, й/q
        ReportKeyboard heat{u"Ошибки по клавишам"_s, english, {{sure, 20, 0}, {weak, 10, 3}, {fair, 30, 3}}};
        const Node page = writtenPage({u"Отчёт"_s, {}, {{u"Иванов"_s, {}, {}, {}, {heat}}}});
        const QList<const Node*> keyboards = figures(page, u"keyboard"_s);
        QCOMPARE(keyboards.size(), 1);
        const Node& picture = pictureOf(keyboards[0]);
        const QList<const Node*> rects = picture.all(u"rect"_s);
        QCOMPARE(rects.size(), keyboard::kKeyCount + 5);  // the keys, then the legend's colours
        QHash<QString, QString> legend;
        const QList<const Node*> texts = picture.all(u"text"_s);
        for (qsizetype i = keyboard::kKeyCount; i < rects.size(); ++i) {
            // A swatch's label is the first text right of it.
            const auto label = std::find_if(texts.cbegin(), texts.cend(), [&](const Node* text) {
                const double middle = rects[i]->number(u"y"_s) + rects[i]->number(u"height"_s) / 2;
                return text->number(u"x"_s) > rects[i]->number(u"x"_s) &&
                       qAbs(text->number(u"y"_s) - middle) < rects[i]->number(u"height"_s);
            });
            QVERIFY(label != texts.cend());
            legend.insert((*label)->text, rects[i]->attribute(u"fill"_s));
        }
        QCOMPARE(legend.size(), 5);
        for (int i = 0; i < keyboard::kKeyCount; ++i) {
            const PictureKey& key = keys[i];
            QCOMPARE(rects[i]->number(u"x"_s), std::round(key.offset / 1.5) / 10);
            QCOMPARE(rects[i]->number(u"y"_s),
                     std::round((key.row * keyboard::kRowPitch + key.down) / 1.5) / 10);
            QCOMPARE(rects[i]->number(u"width"_s), std::round(key.width / 1.5) / 10);
            QCOMPARE(rects[i]->number(u"height"_s), std::round(key.height / 1.5) / 10);
            const QString expected = i == sure   ? legend[u"0 %"_s]
                                     : i == weak ? legend[u"30 % и больше"_s]
                                     : i == fair ? legend[u"10 %"_s]
                                                 : legend[u"не задавалась"_s];
            QCOMPARE(rects[i]->attribute(u"fill"_s), expected);
        }
        const QColor green(legend[u"0 %"_s]), red(legend[u"30 % и больше"_s]),
            grey(legend[u"не задавалась"_s]);
        QVERIFY(green.green() > green.red() && green.green() > green.blue());
        QVERIFY(red.red() > red.green() && red.red() > red.blue());
        QVERIFY(grey.red() == grey.green() && grey.green() == grey.blue());
        const QStringList captions = picture.texts(u"text"_s);
        QVERIFY(captions.contains(english ? u"g"_s : u"п"_s));
        QVERIFY(captions.contains(u"30 %"_s));
        QVERIFY(captions.contains(u"0 %"_s));
    }

    // A chart with nothing to draw is left out, caption and all, rather than shown as an empty frame.
    void anEmptyChartIsLeftOut() {
        ReportSection section{u"Класс"_s, {}, {}, {}, {}};
        section.charts.append({u"Пусто"_s, u"зн/мин"_s, {}, {}});
        section.charts.append({u"Без дат"_s, u"зн/мин"_s, {}, {{u"Ру2"_s, {{QDate(), 50}}}}});
        const Node page = writtenPage({u"Отчёт"_s, {}, {section}});
        QCOMPARE(page.all(u"figure"_s).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHtmlReport)
#include "test_html_report.moc"
