// A measurements file: any bytes either import whole, every point against an electrode it
// names at a temperature that electrode is known at, or are refused naming file and line
// with nothing imported.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/predominance/measured_points.h"
#include "fuzz/fuzz_files.h"

using namespace velmora;
using namespace velmora::predominance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = "fuzzed.csv";
    std::vector<MeasuredPoint> points(1);
    const Status s = readMeasurementsText(std::string(reinterpret_cast<const char*>(data), size), path, points);
    if (!s) {
        fuzz::checkMessageNamesFileAndLine(s.message(), path);
        if (!points.empty())
            fuzz::failCheck("a refused file left points behind");
        return 0;
    }
    for (const MeasuredPoint& p : points) {
        const TemperatureSpan span = electrodeSpan(p.electrode);
        if (!(p.temperatureC >= span.lowC && p.temperatureC <= span.highC))
            fuzz::failCheck("a point outside its electrode's span: " + electrodeName(p.electrode));
        if (!std::isfinite(p.eSheT()))
            fuzz::failCheck("a point's potential is not finite: " + electrodeName(p.electrode));
    }
    return 0;
}
