#pragma once

#include <QFont>
#include <QFontMetricsF>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/map/formula_text.h"

namespace velmora::map {

// The font raised and lowered runs are set in: 0.72 of the line's, in whole pixels.
QFont scriptFont(const QFont& font);

// An earlier object equal to `font`, where this thread made one: a copy keeps the face its
// first use resolved, where a new object looks it up in the font database again, which costs
// about as much as setting a short text.
QFont sharedFont(const QFont& font);

// Widths of set text, each string measured once per font and thread: a layout tries the same
// names at many places, the next frame sets the same names again, and shaping dominates the
// cost of both. The table is dropped when the font database changes, and when it has grown
// large, between layouts. Made and used in one thread.
class FormulaMetrics {
public:
    FormulaMetrics();
    ~FormulaMetrics();
    FormulaMetrics(const FormulaMetrics&) = delete;
    FormulaMetrics& operator=(const FormulaMetrics&) = delete;

    const QFontMetricsF& of(const QFont& font) { return face(font).metrics; }
    double advance(const QFont& font, const std::string& text);
    double advance(const QFont& font, const QString& text);
    // Line runs in `font`, raised and lowered ones in its script font.
    double width(const std::vector<FormulaRun>& runs, const QFont& font);
    const QFont& script(const QFont& font);

private:
    struct Face {
        explicit Face(const QFont& f) : font(f), metrics(f) {}
        QFont font;
        QFontMetricsF metrics;
        std::unordered_map<std::string, double> widths;
        Face* script = nullptr;
    };
    Face& face(const QFont& font);
    double advance(Face& face, const std::string& text);

    struct Table {
        std::deque<Face> faces; // a handful: stable addresses, found by comparison
        std::size_t strings = 0;
        unsigned generation = 0;
        int users = 0;
    };
    static Table& table();
    Table& table_;
};

} // namespace velmora::map
