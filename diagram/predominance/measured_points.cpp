#include "diagram/predominance/measured_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "workspace/field_reader.h"
#include "workspace/number_text.h"

namespace velmora::predominance {

namespace {

const char* const header[] = {"label", "t_c", "ph", "e_v", "electrode"};
constexpr std::size_t columns = 5;

// A file of measurements is a plant's log: generous, but bounded.
constexpr std::size_t maxPoints = 100000;

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The rows of one line: the stream's fields grouped by the line they stand on.
bool nextRow(FieldReader& fields, std::vector<Field>& row, Field& pending, bool& hasPending)
{
    row.clear();
    if (!hasPending && !fields.next(pending))
        return false;
    hasPending = false;
    row.push_back(pending);
    Field field;
    while (fields.next(field)) {
        if (field.line != row.front().line) {
            pending = field;
            hasPending = true;
            break;
        }
        row.push_back(field);
    }
    return true;
}

bool number(const Field& field, double& value)
{
    return parseNumber(field.text, value) && std::isfinite(value);
}

Status rowFault(const FieldReader& fields, int line, const std::string& what)
{
    return Status::failure(displayPath(fields.where(line, what)) + "; nothing was imported");
}

Status readFrom(FieldReader& fields, std::vector<MeasuredPoint>& points)
{
    std::vector<Field> row;
    Field pending;
    bool hasPending = false;
    if (!nextRow(fields, row, pending, hasPending))
        return fields.status().ok() ? rowFault(fields, 1, "no header label,t_c,ph,e_v,electrode")
                                    : Status::failure(displayPath(fields.status().message()));
    if (!fields.status().ok())
        return Status::failure(displayPath(fields.status().message()) + "; nothing was imported");
    bool headerOk = row.size() == columns;
    for (std::size_t k = 0; headerOk && k < columns; ++k)
        headerOk = lowered(row[k].text) == header[k];
    if (!headerOk)
        return rowFault(fields, row.front().line, "the header must be label,t_c,ph,e_v,electrode");
    std::vector<MeasuredPoint> read;
    while (nextRow(fields, row, pending, hasPending)) {
        if (!fields.status().ok())
            break;
        const int line = row.front().line;
        if (row.size() != columns)
            return rowFault(fields, line, std::to_string(row.size()) + " fields; a row is label,t_c,ph,e_v,electrode");
        if (read.size() == maxPoints)
            return rowFault(fields, line, "more than " + std::to_string(maxPoints) + " points");
        MeasuredPoint point;
        point.line = line;
        point.label = row[0].text;
        if (point.label.empty())
            return rowFault(fields, line, "the point has no label");
        if (!number(row[1], point.temperatureC) || point.temperatureC < 0.0 || point.temperatureC > 250.0)
            return rowFault(fields, line, "t_c " + quotedField(row[1].text) + " is no temperature from 0 to 250 C");
        if (!number(row[2], point.ph) || point.ph < -3.0 || point.ph > 17.0)
            return rowFault(fields, line, "ph " + quotedField(row[2].text) + " is no pH from -3 to 17");
        if (!number(row[3], point.eMeasured) || std::abs(point.eMeasured) > 10.0)
            return rowFault(fields, line, "e_v " + quotedField(row[3].text) + " is no potential in volts (|E| <= 10)");
        std::string why;
        if (!electrodeFromName(row[4].text, point.electrode, why))
            return rowFault(fields, line, why);
        if (const TemperatureSpan span = electrodeSpan(point.electrode);
            point.temperatureC < span.lowC || point.temperatureC > span.highC)
            return rowFault(fields, line,
                            "the " + electrodeName(point.electrode) + " potential is known here from "
                                + formatDouble(span.lowC) + " to " + formatDouble(span.highC) + " C, not at "
                                + formatDouble(point.temperatureC) + " C");
        read.push_back(std::move(point));
    }
    if (!fields.status().ok())
        return Status::failure(displayPath(fields.status().message()) + "; nothing was imported");
    points = std::move(read);
    return Status::success();
}

} // namespace

Status readMeasurements(const std::string& path, std::vector<MeasuredPoint>& points)
{
    points.clear();
    FieldReader fields;
    if (Status s = fields.open(path); !s)
        return s;
    return readFrom(fields, points);
}

Status readMeasurementsText(std::string text, const std::string& path, std::vector<MeasuredPoint>& points)
{
    points.clear();
    FieldReader fields;
    fields.openText(std::move(text), path);
    return readFrom(fields, points);
}

Status potentialOnScale(const PredominanceSystem& system, Scale scale, double eSheT, double ph, double& e)
{
    if (!system.gibbsHydrogen)
        return Status::failure("a measured potential needs the Gibbs energy of H2 to be placed on the map, and "
                               "neither the element nor the water element has an H2 row");
    ScaleShift shift;
    if (Status s = scaleShift(system, scale, shift); !s)
        return s;
    // she-t lies G(H2)/2F above she; every scale is she shifted.
    const double eShe = eSheT - *system.gibbsHydrogen / (2.0 * faraday);
    e = eShe + shift.offset + shift.perPh * ph;
    return Status::success();
}

namespace {

struct Span {
    double low = 0.0;
    double high = 0.0;
    const Domain* domain = nullptr;
};

// Where the vertical line at ph crosses a convex polygon.
bool spanAt(const Domain& domain, double ph, Span& span)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    const std::vector<Point>& p = domain.polygon;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Point& a = p[k];
        const Point& b = p[(k + 1) % p.size()];
        if (std::min(a.ph, b.ph) > ph || std::max(a.ph, b.ph) < ph)
            continue;
        if (a.ph == b.ph) {
            low = std::min({low, a.e, b.e});
            high = std::max({high, a.e, b.e});
            continue;
        }
        const double e = a.e + (b.e - a.e) * (ph - a.ph) / (b.ph - a.ph);
        low = std::min(low, e);
        high = std::max(high, e);
    }
    if (!(low < high))
        return false;
    span = {low, high, &domain};
    return true;
}

} // namespace

PointPlace locatePoint(const Level& level, const Window& window, double ph, double e)
{
    PointPlace place;
    if (!(ph >= window.phMin && ph <= window.phMax && e >= window.eMin && e <= window.eMax))
        return place;
    std::vector<Span> spans;
    for (const Domain& domain : level.domains) {
        Span span;
        if (spanAt(domain, ph, span))
            spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.low < b.low; });
    // Touching pieces of one species are one run of the column.
    std::vector<Span> runs;
    for (const Span& span : spans) {
        if (!runs.empty() && runs.back().domain->species == span.domain->species)
            runs.back().high = std::max(runs.back().high, span.high);
        else
            runs.push_back(span);
    }
    const double tolerance = 1e-9 * window.height();
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Span& run = runs[k];
        if (e < run.low - tolerance || e > run.high + tolerance)
            continue;
        place.inside = true;
        place.species = run.domain->species;
        place.dissolved = run.domain->dissolved;
        const bool below = k > 0, above = k + 1 < runs.size();
        if (!below && !above)
            return place;
        place.hasBoundary = true;
        if (above && (!below || run.high - e <= e - run.low)) {
            place.margin = run.high - e;
            place.across = runs[k + 1].domain->species;
        } else {
            place.margin = run.low - e;
            place.across = runs[k - 1].domain->species;
        }
        return place;
    }
    return place;
}

} // namespace velmora::predominance
