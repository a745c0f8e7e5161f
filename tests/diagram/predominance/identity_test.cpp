// The engine's fast geometry against the plain methods it replaced: the same domains with the
// same neighbours, vertices and labels within 1e-12, the grid cell for cell, on the shipped
// elements at many temperatures and scales, on random systems full of near ties and on large
// made-up elements.
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "diagram/predominance/predominance_json.h"
#include "tests/diagram/predominance/predominance_fixture.h"
#include "tests/diagram/predominance/reference_engine.h"

namespace velmora::predominance {
namespace {

constexpr double gWater = -237129.0;

void expectSameLevel(const std::vector<LinearForm>& forms, const Window& w, const Level& level, bool labels)
{
    const std::vector<Domain> expected = testing::referenceDomains(forms, w);
    ASSERT_EQ(level.domains.size(), expected.size());
    for (std::size_t d = 0; d < expected.size(); ++d) {
        const Domain& got = level.domains[d];
        const Domain& want = expected[d];
        SCOPED_TRACE("domain of participant " + std::to_string(want.participant));
        ASSERT_EQ(got.participant, want.participant);
        EXPECT_EQ(got.neighbours, want.neighbours);
        ASSERT_EQ(got.polygon.size(), want.polygon.size());
        for (std::size_t k = 0; k < want.polygon.size(); ++k) {
            EXPECT_NEAR(got.polygon[k].ph, want.polygon[k].ph, 1e-12);
            EXPECT_NEAR(got.polygon[k].e, want.polygon[k].e, 1e-12);
        }
        EXPECT_NEAR(got.area, want.area, 1e-12 * w.width() * w.height());
        if (labels) {
            const Point pole = testing::referencePole(want.polygon, w);
            EXPECT_NEAR(got.label.ph, pole.ph, 1e-12);
            EXPECT_NEAR(got.label.e, pole.e, 1e-12);
        }
    }
    if (level.grid.n >= 2) {
        const Grid grid = testing::referenceGrid(forms, w, level.grid.n);
        EXPECT_EQ(level.grid.cells, grid.cells);
    }
}

void expectSameResult(const PredominanceSystem& sys, const PredominanceRequest& request)
{
    PredominanceResult result;
    ASSERT_TRUE(computePredominance(sys, request, result));
    for (const Level& level : result.levels) {
        SCOPED_TRACE("log a = " + std::to_string(level.logActivity));
        expectSameLevel(potentialForms(sys, level.logActivity, request.scale), request.window, level, request.labels);
    }
}

TEST(EngineIdentity, ShippedElementsAtEveryTemperatureAndScale)
{
    for (const testing::ShippedElement& element : testing::shippedElements()) {
        if (element.kind == 2 || element.kind == 3)
            continue;
        for (double t : {0.0, 25.0, 60.0, 100.0, 150.0, 200.0, 250.0}) {
            const ElementData data = testing::shippedAt(element.prefix, t);
            const ElementData h2o = testing::shippedAt("H2O", t);
            for (int column = 1; column <= element.conditionCount; ++column) {
                const PredominanceSystem sys = testing::system(data, column, &h2o);
                for (Scale scale : {Scale::She, Scale::SheT, Scale::Rhe, Scale::AgCl})
                    for (const Window& window : {Window{}, Window{-2.0, 16.0, -2.2, 2.4}}) {
                        SCOPED_TRACE(element.prefix + " condition " + std::to_string(column) + " at "
                                     + std::to_string(t) + " on " + scaleName(scale));
                        PredominanceRequest request;
                        request.scale = scale;
                        request.window = window;
                        expectSameResult(sys, request);
                    }
            }
        }
    }
}

// Made-up species of made-up compositions, with every third one at the energy of the one
// before, so that ties and near ties are common. Large systems take a composition of their
// own for every species (a name listed twice takes no part).
PredominanceSystem randomSystem(std::mt19937& random, int species)
{
    std::uniform_int_distribution<int> small(0, 4), charge(-3, 3);
    std::uniform_real_distribution<double> energy(-400000.0, 100000.0);
    std::vector<std::pair<std::string, double>> rows{{"H2O", gWater}, {"M", 0.0}};
    const bool distinct = species > 100;
    for (int k = 0; k < species; ++k) {
        int x = 1 + small(random) % 3, h = small(random), o = small(random), z = charge(random);
        if (distinct) {
            x = 1 + k % 3;
            h = (k / 3) % 12;
            o = (k / 36) % 12;
            z = (k / 432) % 7 - 3;
        }
        std::string name = "M" + std::to_string(x) + "H" + std::to_string(h) + "O" + std::to_string(o);
        if (z != 0 || k % 2)
            name += "(" + (z == 0 ? std::string("aq") : std::to_string(std::abs(z)) + (z > 0 ? "+" : "-")) + ")";
        const double g = k % 3 == 2 ? rows.back().second : energy(random);
        rows.push_back({name, g});
    }
    return testing::system(testing::element(rows, {{"M", "", ""}}));
}

TEST(EngineIdentity, TheJsonDocumentHasTheTreeWritersBytes)
{
    // Shipped elements with and without water lines and a scale note, and names that need
    // escaping or are no UTF-8.
    const ElementData h2o = testing::shippedAt("H2O", 25.0);
    for (const char* prefix : {"Fe", "Cu", "Al"}) {
        const ElementData data = testing::shippedAt(prefix, 25.0);
        for (const ElementData* w : {&h2o, static_cast<const ElementData*>(nullptr)})
            for (Scale scale : {Scale::She, Scale::AgCl}) {
                SCOPED_TRACE(std::string(prefix) + (w ? " with water" : " without"));
                PredominanceSystem sys;
                if (!buildSystem(data, 1, w, sys))
                    continue;
                PredominanceRequest request;
                request.scale = scale;
                request.gridN = w ? 31 : 0;
                PredominanceResult result;
                if (!computePredominance(sys, request, result))
                    continue;
                const ResultIdentity identity{"Iron \"wet\"\n", prefix, w ? "wet" : ""};
                EXPECT_EQ(predominanceJson(sys, result, identity), testing::referenceJson(sys, result, identity));
            }
    }
    PredominanceSystem odd = testing::system(
        testing::element({{"H2O", gWater}, {"M", 0.0}, {"MO(aq)", -300000.0}, {"M(2+)", -70000.0}}, {{"M", "", ""}}));
    ASSERT_GE(odd.participants.size(), 2u);
    odd.participants.back().name = "M\"\\\t\xc3";
    PredominanceRequest request;
    request.scale = Scale::She;
    request.gridN = 7;
    PredominanceResult result;
    ASSERT_TRUE(computePredominance(odd, request, result));
    const ResultIdentity identity{"\xe2\x82", "M", ""};
    EXPECT_EQ(predominanceJson(odd, result, identity), testing::referenceJson(odd, result, identity));
}

TEST(EngineIdentity, RandomSystemsOnRandomWindows)
{
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> count(1, 60), grid(0, 6);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const PredominanceSystem sys = randomSystem(random, count(random));
        PredominanceRequest request;
        request.scale = Scale::She; // made-up elements have no H2 row
        const double ph0 = -2.0 + 4.0 * unit(random), e0 = -2.0 + 1.5 * unit(random);
        request.window = {ph0, ph0 + 1.0 + 17.0 * unit(random), e0, e0 + 0.2 + 3.0 * unit(random)};
        request.gridN = grid(random) == 0 ? 0 : 2 + grid(random) * 20;
        request.logActivities = {-8.0 * unit(random), 0.0};
        expectSameResult(sys, request);
    }
}

TEST(EngineIdentity, LargeMadeUpElements)
{
    std::mt19937 random(7);
    for (int species : {300, 1500}) {
        SCOPED_TRACE(species);
        PredominanceRequest request;
        request.scale = Scale::She;
        request.logActivities = {0.0, -6.0};
        expectSameResult(randomSystem(random, species), request);
    }
}

void expectSameBits(const PredominanceResult& got, const PredominanceResult& want)
{
    EXPECT_EQ(got.scaleNote, want.scaleNote);
    EXPECT_EQ(got.water.has_value(), want.water.has_value());
    ASSERT_EQ(got.levels.size(), want.levels.size());
    for (std::size_t k = 0; k < want.levels.size(); ++k) {
        const Level& a = got.levels[k];
        const Level& b = want.levels[k];
        EXPECT_EQ(a.logActivity, b.logActivity);
        EXPECT_EQ(a.grid.n, b.grid.n);
        EXPECT_EQ(a.grid.cells, b.grid.cells);
        ASSERT_EQ(a.domains.size(), b.domains.size());
        for (std::size_t d = 0; d < b.domains.size(); ++d) {
            const Domain& x = a.domains[d];
            const Domain& y = b.domains[d];
            EXPECT_EQ(x.participant, y.participant);
            EXPECT_EQ(x.species, y.species);
            EXPECT_EQ(x.dissolved, y.dissolved);
            EXPECT_EQ(x.neighbours, y.neighbours);
            ASSERT_EQ(x.polygon.size(), y.polygon.size());
            for (std::size_t v = 0; v < y.polygon.size(); ++v) {
                EXPECT_EQ(x.polygon[v].ph, y.polygon[v].ph);
                EXPECT_EQ(x.polygon[v].e, y.polygon[v].e);
            }
            EXPECT_EQ(x.area, y.area);
            EXPECT_EQ(x.label.ph, y.label.ph);
            EXPECT_EQ(x.label.e, y.label.e);
        }
    }
}

TEST(EngineIdentity, AResultComputedAgainIntoAnEarlierOneIsTheFreshResult)
{
    // One result reused along a series that shrinks and grows the levels, the domains and
    // their polygons, and switches the labels and the grid off and on: nothing of an
    // earlier computation may remain in it.
    const ElementData h2o = testing::shippedAt("H2O", 25.0);
    const PredominanceSystem iron = testing::system(testing::shippedAt("Fe", 25.0), 1, &h2o);
    const PredominanceSystem magnesium = testing::system(testing::shippedAt("Mg", 80.0), 1, &h2o);
    PredominanceRequest full;
    PredominanceRequest bare;
    bare.logActivities = {-6.0};
    bare.labels = false;
    bare.gridN = 0;
    bare.scale = Scale::AgCl;
    PredominanceRequest narrow;
    narrow.window = Window{4.0, 9.0, -0.9, -0.2};
    narrow.gridN = 17;
    narrow.logActivities = {-1.0, -3.0};
    const std::vector<std::pair<const PredominanceSystem*, const PredominanceRequest*>> series{
        {&iron, &full}, {&magnesium, &bare}, {&iron, &bare}, {&iron, &narrow}, {&magnesium, &full}, {&iron, &full}};
    PredominanceResult reused;
    for (std::size_t k = 0; k < series.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const auto [sys, request] = series[k];
        ASSERT_TRUE(computePredominance(*sys, *request, reused));
        PredominanceResult fresh;
        ASSERT_TRUE(computePredominance(*sys, *request, fresh));
        expectSameBits(reused, fresh);
    }
}

TEST(EngineIdentity, DegenerateForms)
{
    // Equal forms, parallel ones, three borders through one point, a border on a grid line, and
    // a form that ties the two others only along their border, on every column.
    const std::vector<std::vector<LinearForm>> cases{
        {{1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}},
        {{0.0, 1.0, 0.0}, {1.0, 1.0, 0.0}, {-1.0, 1.0, 0.0}},
        {{0.0, 0.0, 0.0}, {0.0, 1.0, 1.0}, {0.0, -1.0, 1.0}, {0.0, 0.0, -1.0}},
        {{0.0, 0.0, -1.0}, {0.0, 0.0, 1.0}, {0.0, 1.0, 0.0}, {0.0, -1.0, 0.0}},
        {{0.0, 0.0, 0.0}, {1e-300, 0.0, 0.0}, {0.0, 1e-17, 1e-17}},
        {{0.0, 0.0, 0.0}, {0.0, 1.0, 1.0}, {0.0, -1.0, -1.0}},
    };
    const Window w{-1.0, 1.0, -1.0, 1.0};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        Level level;
        level.domains = exactDomains(cases[c], w);
        for (Domain& d : level.domains)
            d.label = poleOfInaccessibility(d.polygon, w);
        fillPredominanceGrid(cases[c], w, 21, level.grid);
        expectSameLevel(cases[c], w, level, true);
    }
}

} // namespace
} // namespace velmora::predominance

namespace velmora::predominance {
namespace {

// The domain of form 0 = 0 cut by half-planes, each given as the angle of its inward normal
// and its distance from the window's centre in window units.
std::vector<Point> cutDomain(const std::vector<std::pair<double, double>>& lines, const Window& w)
{
    std::vector<LinearForm> forms{{0.0, 0.0, 0.0}};
    for (const auto& [angle, distance] : lines) {
        // Form 0 wins where nx·(u - 0.5) + ny·(v - 0.5) + distance >= 0.
        const double nx = std::cos(angle), ny = std::sin(angle);
        forms.push_back({distance - nx * (w.phMin / w.width() + 0.5) - ny * (w.eMin / w.height() + 0.5), nx / w.width(),
                         ny / w.height()});
    }
    for (const Domain& d : exactDomains(forms, w))
        if (d.participant == 0)
            return d.polygon;
    return {};
}

// A triangle whose inscribed circle (radius 0.2 round the centre) fixes the label, with its
// corners cut by `cuts` lines touching a circle of radius 0.3: a domain of about cuts + 3
// edges whose label is the window's centre.
std::vector<std::pair<double, double>> cutTriangle(int cuts)
{
    constexpr double pi = 3.14159265358979323846;
    std::vector<std::pair<double, double>> lines;
    for (int k = 0; k < 3; ++k)
        lines.push_back({0.3 + k * 2.0 * pi / 3.0, 0.2});
    for (int k = 0; k < cuts; ++k) {
        const int corner = k % 3;
        const double spread = (static_cast<double>(k / 3) / (cuts / 3) - 0.5) * 0.35;
        lines.push_back({0.3 + pi / 3.0 + corner * 2.0 * pi / 3.0 + spread, 0.3});
    }
    return lines;
}

TEST(Label, ManyEdgedDomainsMatchTheTripleSearch)
{
    // Random cuts of random depth: the few near edges are found and the label is the one
    // every triple gives.
    std::mt19937 random(99);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), depth(0.15, 0.45);
    const Window w{-1.5, 16.5, -1.8, 1.8};
    for (int edges : {9, 12, 30, 90, 200}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(std::to_string(edges) + " lines, round " + std::to_string(round));
            std::vector<std::pair<double, double>> lines;
            for (int k = 0; k < edges; ++k)
                lines.push_back({angle(random), depth(random)});
            if (round == 0)
                lines = cutTriangle(edges);
            const std::vector<Point> polygon = cutDomain(lines, w);
            ASSERT_GE(polygon.size(), 3u);
            const Point got = poleOfInaccessibility(polygon, w);
            const Point want = testing::referencePole(polygon, w);
            EXPECT_NEAR(got.ph, want.ph, 1e-12);
            EXPECT_NEAR(got.e, want.e, 1e-12);
        }
    }
}

TEST(Label, DegenerateDomainsKeepTheTieRule)
{
    // Sides split into collinear pieces (edges with equal normals), segments of centres along
    // an axis or a diagonal, a near tie 1e-10 short of a segment and round polygons: the label
    // is still the midpoint the triple search picks.
    constexpr double pi = 3.14159265358979323846;
    const Window w{-1.5, 16.5, -1.8, 1.8};
    using Outline = std::vector<std::pair<double, double>>; // corners in window units
    const auto split = [](const Outline& corners, int pieces) {
        Outline out;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const auto [u0, v0] = corners[k];
            const auto [u1, v1] = corners[(k + 1) % corners.size()];
            for (int p = 0; p < pieces; ++p)
                out.push_back({u0 + (u1 - u0) * p / pieces, v0 + (v1 - v0) * p / pieces});
        }
        return out;
    };
    const auto turned = [](const Outline& corners, double angle) {
        Outline out;
        for (const auto& [u, v] : corners)
            out.push_back({0.5 + std::cos(angle) * (u - 0.5) - std::sin(angle) * (v - 0.5),
                           0.5 + std::sin(angle) * (u - 0.5) + std::cos(angle) * (v - 0.5)});
        return out;
    };
    const auto round = [&](int sides) {
        Outline out;
        for (int k = 0; k < sides; ++k)
            out.push_back(
                {0.5 + 0.4 * std::cos(2 * pi * k / sides + 0.1), 0.5 + 0.4 * std::sin(2 * pi * k / sides + 0.1)});
        return out;
    };
    const Outline strip{{0.1, 0.4}, {0.9, 0.4}, {0.9, 0.6}, {0.1, 0.6}};
    const Outline slanted{{0.1, 0.4}, {0.9, 0.4}, {0.95, 0.5}, {0.9, 0.6}, {0.1, 0.6}};
    const Outline nearTie{{0.1, 0.4}, {0.9, 0.4}, {0.9, 0.6 + 1e-10}, {0.1, 0.6}};
    const std::vector<std::pair<std::string, Outline>> cases{
        {"strip", split(strip, 3)},
        {"diagonal strip", turned(split(strip, 3), pi / 4)},
        {"slanted end", split(slanted, 2)},
        {"near tie", split(nearTie, 3)},
        {"whole window", split({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}, 4)},
        {"24 sides", round(24)},
    };
    for (const auto& [name, outline] : cases) {
        SCOPED_TRACE(name);
        std::vector<Point> polygon;
        for (const auto& [u, v] : outline)
            polygon.push_back({w.phMin + u * w.width(), w.eMin + v * w.height()});
        const Point got = poleOfInaccessibility(polygon, w);
        const Point want = testing::referencePole(polygon, w);
        EXPECT_NEAR(got.ph, want.ph, 1e-12);
        EXPECT_NEAR(got.e, want.e, 1e-12);
    }
}

TEST(Label, RoundDomainsMatchEveryTriple)
{
    // Polygons cut round a circle, where every triple of edges gives the same centre to
    // rounding: regular ones turned by odd angles, ones with every fifth side or corner moved
    // out by less than the tie tolerance (near, but off the circle), and a stadium whose two
    // round ends hold the ends of a segment of centres.
    constexpr double pi = 3.14159265358979323846;
    const Window w{-1.5, 16.5, -1.8, 1.8};
    using Lines = std::vector<std::pair<double, double>>;
    const auto round = [&](int sides, double turn, double radius, double moved) {
        Lines lines;
        for (int k = 0; k < sides; ++k)
            lines.push_back({2 * pi * k / sides + turn, radius + (k % 5 == 0 ? moved : 0.0)});
        return cutDomain(lines, w);
    };
    // Two circles of radius 0.2 joined by their common tangents: the edges of each end touch
    // its circle, whose centres are the ends of the segment of centres.
    const auto stadium = [&](int sidesPerEnd) {
        Lines lines;
        for (int end = 0; end < 2; ++end)
            for (int k = 0; k < sidesPerEnd; ++k) {
                const double outwards = pi * (k / static_cast<double>(sidesPerEnd) + end - 0.5);
                lines.push_back({outwards + pi, 0.2 + 0.2 * std::abs(std::cos(outwards))});
            }
        return cutDomain(lines, w);
    };
    // Corners moved out by 4e-10 (the sides beside them tilt a little), every fifth.
    const auto movedCorners = [&](int sides) {
        std::vector<Point> polygon;
        for (int k = 0; k < sides; ++k) {
            const double angle = 2 * pi * k / sides + 0.2, radius = 0.4 + (k % 5 == 0 ? 4e-10 : 0.0);
            polygon.push_back({w.phMin + (0.5 + radius * std::cos(angle)) * w.width(),
                               w.eMin + (0.5 + radius * std::sin(angle)) * w.height()});
        }
        return polygon;
    };
    const std::vector<std::pair<std::string, std::vector<Point>>> cases{
        {"44 sides", round(44, 0.1, 0.4, 0.0)},
        {"44 sides turned", round(44, 0.37, 0.45, 0.0)},
        {"60 sides", round(60, 0.1, 0.4, 0.0)},
        {"60 sides turned", round(60, 1.3, 0.3, 0.0)},
        {"200 sides", round(200, 0.1, 0.4, 0.0)},
        {"48 sides, some moved out", round(48, 0.2, 0.4, 4e-10)},
        {"45 sides, some corners moved out", movedCorners(45)},
        {"stadium", stadium(30)},
    };
    for (const auto& [name, polygon] : cases) {
        SCOPED_TRACE(name);
        const Point got = poleOfInaccessibility(polygon, w);
        const Point want = testing::referencePole(polygon, w);
        EXPECT_NEAR(got.ph, want.ph, 1e-12);
        EXPECT_NEAR(got.e, want.e, 1e-12);
    }
}

TEST(Label, DomainsOfThousandsOfEdges)
{
    // The hostile sizes that took the triple search minutes: the label is the centre of the
    // circle that touches the three long edges.
    const Window w{-1.5, 16.5, -1.8, 1.8};
    for (int cuts : {1200, 2400}) {
        SCOPED_TRACE(cuts);
        const std::vector<Point> polygon = cutDomain(cutTriangle(cuts), w);
        EXPECT_GE(polygon.size(), static_cast<std::size_t>(cuts / 2));
        const Point label = poleOfInaccessibility(polygon, w);
        EXPECT_NEAR(label.ph, 7.5, 1e-9 * w.width());
        EXPECT_NEAR(label.e, 0.0, 1e-9 * w.height());
    }
}

} // namespace
} // namespace velmora::predominance
