#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <nlohmann/json.hpp>

#include "diagram/predominance/predominance.h"
#include "diagram/systems/systems.h"
#include "diagram/systems/activity_data.h"
#include "diagram/systems/systems_json.h"
#include "diagram/systems/systems_solubility.h"
#include "diagram/systems/systems_source.h"
#include "tests/diagram/systems/systems_fixture.h"
#include "tests/diagram/predominance/predominance_fixture.h"

namespace velmora::systems {
namespace {

namespace pd = predominance;
using pd::testing::kelvin25;

using testing::baseInput;
using testing::gWater;
using testing::sp;

const double rt = pd::gasConstant * kelvin25;
const double rtLn10 = rt * codata::ln10;
const double s25 = rtLn10 / pd::faraday; // V per pH

SystemsResult run(const SystemInput& in, const Window& window, std::vector<double> levels,
                  PreparedSystem* out = nullptr)
{
    PreparedSystem prepared;
    const Status s = prepareSystem(in, prepared);
    EXPECT_TRUE(s) << s.message();
    SystemsRequest request;
    request.map.window = window;
    request.map.logActivities = std::move(levels);
    request.map.gridN = 41;
    request.map.scale = Scale::She;
    SystemsResult result;
    const Status c = computeSystem(prepared, request, result);
    EXPECT_TRUE(c) << c.message();
    if (out)
        *out = prepared;
    return result;
}

// Both vertex lists hold the same points (any start, same turn), within tol.
::testing::AssertionResult samePolygon(const std::vector<Point>& got, std::vector<Point> want, double tol = 1e-9)
{
    const auto text = [](const std::vector<Point>& poly) {
        std::string t;
        for (const Point& p : poly)
            t += "(" + std::to_string(p.ph) + ", " + std::to_string(p.e) + ") ";
        return t;
    };
    if (got.size() == want.size())
        for (std::size_t shift = 0; shift < want.size(); ++shift) {
            bool all = true;
            for (std::size_t k = 0; k < want.size() && all; ++k) {
                const Point& a = got[k];
                const Point& b = want[(k + shift) % want.size()];
                all = std::abs(a.ph - b.ph) <= tol && std::abs(a.e - b.e) <= tol;
            }
            if (all)
                return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "got " << text(got) << "\nwant " << text(want);
}

std::vector<const pd::Domain*> piecesOf(const pd::Level& level, const std::string& species)
{
    std::vector<const pd::Domain*> pieces;
    for (const pd::Domain& d : level.domains)
        if (d.species == species)
            pieces.push_back(&d);
    return pieces;
}

// Sulfur with two basis species whose tiles meet at pH 7 (equal activities), and a metal
// with a sulfide MS and a complex MHS(+) that borders MS at pH 3 at 10^-6.
const double lambda = -3.0;
const double gH2S = -27830.0;
const double gHS = gH2S + 7.0 * rtLn10;
const double gMS = -50000.0;
const double gMHS = gMS - rtLn10 * (-6.0 + 3.0);

std::vector<SystemSpecies> sulfideSpecies()
{
    return {sp("M", {{"M", 1}}, 0, 0.0), sp("MS", {{"M", 1}, {"S", 1}}, 0, gMS),
            sp("MHS(+)", {{"M", 1}, {"S", 1}, {"H", 1}}, 1, gMHS), sp("H2S(aq)", {{"H", 2}, {"S", 1}}, 0, gH2S),
            sp("HS(-)", {{"H", 1}, {"S", 1}}, -1, gHS)};
}

TEST(SystemsTiles, SulfideAndComplexOverTwoTilesHaveTheHandComputedVertices)
{
    const Window w{0.0, 14.0, -1.0, 1.0};
    const SystemsResult r = run(baseInput(sulfideSpecies(), {{"S", "Sulfur", lambda}}), w, {-6.0});
    // H2S(aq) = HS(-) + H(+) at equal activities: pH = 7.
    ASSERT_EQ(r.tiles.size(), 1u);
    ASSERT_EQ(r.tiles[0].size(), 2u);
    EXPECT_TRUE(samePolygon(r.tiles[0][0].polygon, {{0, -1}, {7, -1}, {7, 1}, {0, 1}}));
    EXPECT_TRUE(samePolygon(r.tiles[0][1].polygon, {{7, -1}, {14, -1}, {14, 1}, {7, 1}}));

    // M + H2S = MS + 2H(+) + 2e, and M + HS(-) = MS + H(+) + 2e, with G'(H2S) = G + RT ln 10^λ.
    const double gPrimeH2S = gH2S + rtLn10 * lambda;
    const double gPrimeHS = gHS + rtLn10 * lambda;
    const auto msAcid = [&](double ph) { return (gMS - gPrimeH2S) / (2 * pd::faraday) - s25 * ph; };
    const auto msBase = [&](double ph) { return (gMS - gPrimeHS) / (2 * pd::faraday) - s25 / 2 * ph; };
    // M + H2S = MHS(+) + H(+) + 2e at 10^-6.
    const auto mhs = [&](double ph) { return (gMHS + rtLn10 * -6.0 - gPrimeH2S) / (2 * pd::faraday) - s25 / 2 * ph; };
    EXPECT_NEAR(msAcid(7), msBase(7), 1e-12);
    EXPECT_NEAR(msAcid(3), mhs(3), 1e-12);

    const pd::Level& level = r.map.levels[0];
    const auto complex = piecesOf(level, "MHS(+)");
    ASSERT_EQ(complex.size(), 1u);
    EXPECT_TRUE(samePolygon(complex[0]->polygon, {{0, mhs(0)}, {3, mhs(3)}, {3, 1}, {0, 1}}));
    const auto sulfide = piecesOf(level, "MS");
    ASSERT_EQ(sulfide.size(), 2u);
    EXPECT_TRUE(samePolygon(sulfide[0]->polygon, {{3, msAcid(3)}, {7, msAcid(7)}, {7, 1}, {3, 1}}));
    EXPECT_TRUE(samePolygon(sulfide[1]->polygon, {{7, msBase(7)}, {14, msBase(14)}, {14, 1}, {7, 1}}));
    EXPECT_EQ(r.combined[static_cast<std::size_t>(r.pieceTiles[0][2])].basis, std::vector<int>{0});
    EXPECT_EQ(r.combined[static_cast<std::size_t>(r.pieceTiles[0][3])].basis, std::vector<int>{1});
    const auto metal = piecesOf(level, "M");
    ASSERT_EQ(metal.size(), 2u);
    EXPECT_TRUE(samePolygon(metal[0]->polygon, {{0, -1}, {7, -1}, {7, msAcid(7)}, {3, msAcid(3)}, {0, mhs(0)}}));
    EXPECT_TRUE(samePolygon(metal[1]->polygon, {{7, -1}, {14, -1}, {14, msBase(14)}, {7, msBase(7)}}));
}

TEST(SystemsTiles, BasisWithTwoLigandAtomsCountsHalfAndKeepsTheEqualActivity)
{
    // M + ½S2O3(2-) + 3H(+) + 2e = MS + 1.5H2O, the thiosulfate at γ·10^λ (not squared).
    const double gS2O3 = -522500.0;
    const std::vector<SystemSpecies> species{sp("M", {{"M", 1}}, 0, 0.0), sp("MS", {{"M", 1}, {"S", 1}}, 0, gMS),
                                             sp("S2O3(2-)", {{"S", 2}, {"O", 3}}, -2, gS2O3)};
    const Window w{0.0, 14.0, -3.0, 3.0};
    const SystemsResult r = run(baseInput(species, {{"S", "Sulfur", lambda}}), w, {-6.0});
    const double gPrime = gS2O3 + rtLn10 * lambda;
    const auto border = [&](double ph) {
        return -(gMS + 1.5 * gWater - 0.5 * gPrime) / (2 * pd::faraday) - 1.5 * s25 * ph;
    };
    const auto sulfide = piecesOf(r.map.levels[0], "MS");
    ASSERT_EQ(sulfide.size(), 1u);
    // MS lies below the line (it takes electrons to form).
    EXPECT_TRUE(samePolygon(sulfide[0]->polygon, {{0, -3}, {14, -3}, {14, border(14)}, {0, border(0)}}));
}

TEST(SystemsTiles, TwoLigandsCrossIntoFourTilesAndASpeciesOfBothTakesBothBases)
{
    // Sulfur's tiles meet at pH 7; X's at E = 0.2 V (X(-) = X(aq) + e).
    const double gX = -100000.0;
    const double gXaq = gX + 0.2 * pd::faraday;
    std::vector<SystemSpecies> species = sulfideSpecies();
    species.insert(species.begin() + 1, sp("MSX", {{"M", 1}, {"S", 1}, {"X", 1}}, 0, -400000.0));
    species.push_back(sp("X(-)", {{"X", 1}}, -1, gX));
    species.push_back(sp("X(aq)", {{"X", 1}}, 0, gXaq));
    const Window w{0.0, 14.0, -1.0, 1.0};
    PreparedSystem prepared;
    const SystemsResult r = run(baseInput(species, {{"S", "Sulfur", lambda}, {"X", "Ex", -2.0}}), w, {-6.0}, &prepared);
    ASSERT_EQ(r.tiles.size(), 2u);
    EXPECT_TRUE(samePolygon(r.tiles[1][0].polygon, {{0, -1}, {14, -1}, {14, 0.2}, {0, 0.2}}));
    ASSERT_EQ(r.combined.size(), 4u);
    const std::vector<std::pair<std::vector<int>, std::vector<Point>>> want{
        {{0, 0}, {{0, -1}, {7, -1}, {7, 0.2}, {0, 0.2}}},
        {{0, 1}, {{0, 0.2}, {7, 0.2}, {7, 1}, {0, 1}}},
        {{1, 0}, {{7, -1}, {14, -1}, {14, 0.2}, {7, 0.2}}},
        {{1, 1}, {{7, 0.2}, {14, 0.2}, {14, 1}, {7, 1}}}};
    for (const auto& tile : want) {
        const auto found = std::find_if(r.combined.begin(), r.combined.end(),
                                        [&](const CombinedTile& t) { return t.basis == tile.first; });
        ASSERT_NE(found, r.combined.end());
        EXPECT_TRUE(samePolygon(found->polygon, tile.second));
    }
    // MSX in the (HS(-), X(aq)) tile is written on both bases: residual H -1, z +1, O 0.
    const std::vector<LinearForm> forms = residualForms(prepared, {1, 1}, -6.0, Scale::She);
    const double gRes = -400000.0 - (gHS + rtLn10 * lambda) - (gXaq + rtLn10 * -2.0);
    const double electrons = 1.0 + 1.0; // z + 2o - h on the residual
    EXPECT_NEAR(forms[1].c, gRes, 1e-6);
    EXPECT_NEAR(forms[1].ph, rtLn10 * -1.0, 1e-9);
    EXPECT_NEAR(forms[1].e, -electrons * pd::faraday, 1e-9);
}

TEST(SystemsTiles, WithoutLeavesTheSpeciesOutAndRefusesAnUnknownName)
{
    const Window w{0.0, 14.0, -1.0, 1.0};
    SystemInput in = baseInput(sulfideSpecies(), {{"S", "Sulfur", lambda}});
    in.without = {"MHS(+)"};
    const SystemsResult r = run(in, w, {-6.0});
    EXPECT_TRUE(piecesOf(r.map.levels[0], "MHS(+)").empty());
    // MS takes the complex's place down to pH 0.
    const auto sulfide = piecesOf(r.map.levels[0], "MS");
    ASSERT_EQ(sulfide.size(), 2u);
    EXPECT_NEAR(std::min(sulfide[0]->polygon[0].ph, sulfide[0]->polygon[3].ph), 0.0, 1e-12);

    in.without = {"MHS"};
    PreparedSystem prepared;
    const Status s = prepareSystem(in, prepared);
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("\"MHS\""), std::string::npos) << s.message();
}

TEST(SystemsTiles, JsonCarriesTheSystemItsSpeciesAndEachPiecesBasis)
{
    const Window w{0.0, 14.0, -1.0, 1.0};
    PreparedSystem prepared;
    const SystemsResult r = run(baseInput(sulfideSpecies(), {{"S", "Sulfur", lambda}}), w, {-6.0}, &prepared);
    const auto doc = nlohmann::json::parse(systemsJson(prepared, r, {"Metal", "M", ""}));
    EXPECT_EQ(doc["system"]["metal"], "M");
    EXPECT_EQ(doc["system"]["ligands"][0]["symbol"], "S");
    EXPECT_EQ(doc["system"]["ligands"][0]["tiles"][1]["species"], "HS(-)");
    EXPECT_EQ(doc["system"]["activity_model"], "ideal");
    EXPECT_EQ(doc["levels"][0]["domains"][2]["species"], "MS");
    EXPECT_EQ(doc["levels"][0]["domains"][2]["basis"]["S"], "H2S(aq)");
    std::vector<std::string> names;
    for (const auto& s : doc["species"])
        names.push_back(s["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"M", "MS", "MHS(+)", "H2S(aq)", "HS(-)", "H2O"}));
    EXPECT_EQ(doc["species"][2]["composition"], (nlohmann::json{{"H", 1}, {"M", 1}, {"S", 1}}));
    EXPECT_EQ(doc["species"][2]["gibbs_j_per_mol"].get<double>(), gMHS);
}

// Every species' pieces at λ = -30 cover its domain of the run without the ligand.
void expectNoLigandDomains(const SystemInput& withLigand, const SystemInput& bare, const Window& w,
                           const std::vector<double>& levels)
{
    const SystemsResult r = run(withLigand, w, levels);
    const SystemsResult b = run(bare, w, levels);
    const double windowArea = w.width() * w.height();
    for (std::size_t k = 0; k < levels.size(); ++k) {
        double total = 0.0;
        for (const pd::Domain& d : r.map.levels[k].domains)
            total += d.area;
        EXPECT_NEAR(total, windowArea, 1e-9 * windowArea);
        for (const pd::Domain& d : b.map.levels[k].domains) {
            double area = 0.0;
            for (const pd::Domain* piece : piecesOf(r.map.levels[k], d.species))
                area += piece->area;
            EXPECT_NEAR(area, d.area, 1e-9 * windowArea) << d.species << " at " << levels[k];
        }
        for (const pd::Domain& piece : r.map.levels[k].domains)
            EXPECT_FALSE(piecesOf(b.map.levels[k], piece.species).empty()) << piece.species;
    }
}

TEST(SystemsTiles, AVanishingLigandGivesTheDomainsWithoutIt)
{
    std::vector<SystemSpecies> species = sulfideSpecies();
    species.insert(species.begin() + 1, sp("M(2+)", {{"M", 1}}, 2, -80000.0));
    species.insert(species.begin() + 2, sp("MO", {{"M", 1}, {"O", 1}}, 0, -260000.0));
    std::vector<SystemSpecies> bare{species[0], species[1], species[2]};
    expectNoLigandDomains(baseInput(species, {{"S", "Sulfur", -30.0}}), baseInput(bare, {}), {-2, 16, -2, 2},
                          {0, -2, -4, -6});
}

// A log total whose RT ln 10 λ overflows (or whose residuals do, ν times over), or a Gibbs
// energy far out of range, is refused naming the species: it used to give empty tiles and a
// map without a single domain, reported as success.
TEST(SystemsTiles, PotentialsBeyondTheRangeOfNumbersAreRefusedNamingTheSpecies)
{
    const struct {
        double total, gibbsOfComplex;
        std::string named;
    } cases[] = {{-1e306, -90000.0, "H2S(aq): with the log total"},
                 {1e306, -90000.0, "H2S(aq): with the log total"},
                 {-1e303, -90000.0, "M(HS)4(2-): at log a = -6"},
                 {-3.0, 1e308, "M(HS)4(2-): at log a = -6"}};
    for (const auto& c : cases) {
        std::vector<SystemSpecies> species = sulfideSpecies();
        species.push_back(sp("M(HS)4(2-)", {{"M", 1}, {"S", 4}, {"H", 4}}, -2, c.gibbsOfComplex));
        PreparedSystem prepared;
        ASSERT_TRUE(prepareSystem(baseInput(species, {{"S", "Sulfur", c.total}}), prepared));
        SystemsRequest request;
        request.map.window = {-2, 16, -2, 2};
        request.map.logActivities = {-6.0};
        request.map.gridN = 11;
        request.map.scale = Scale::She;
        SystemsResult result;
        const Status s = computeSystem(prepared, request, result);
        ASSERT_FALSE(s) << c.total;
        EXPECT_EQ(s.message().rfind(c.named, 0), 0u) << s.message();
        EXPECT_NE(s.message().find("range of numbers"), std::string::npos) << s.message();
    }
}

TEST(SystemsTiles, WithoutLigandsAtZeroStrengthEveryShippedMetalIsTheOneElementResultBitForBit)
{
    for (const pd::testing::ShippedElement& element : pd::testing::shippedElements()) {
        if (element.kind != 1 && element.kind != 4)
            continue;
        for (int column = 1; column <= element.conditionCount; ++column)
            for (double t : {25.0, 150.0}) {
                const pd::ElementData data = pd::testing::shippedAt(element.prefix, t);
                pd::PredominanceSystem metal;
                ASSERT_TRUE(pd::buildSystem(data, column, nullptr, metal));
                pd::PredominanceRequest request;
                request.scale = metal.gibbsHydrogen ? Scale::SheT : Scale::She;
                pd::PredominanceResult expected;
                ASSERT_TRUE(pd::computePredominance(metal, request, expected));

                PreparedSystem prepared;
                ASSERT_TRUE(prepareSystem(inputOfMetal(metal), prepared));
                SystemsResult got;
                ASSERT_TRUE(computeSystem(prepared, SystemsRequest{request}, got));
                const std::string where = element.prefix + " " + std::to_string(column) + " " + std::to_string(t);
                ASSERT_EQ(got.map.levels.size(), expected.levels.size());
                ASSERT_EQ(got.map.water.has_value(), expected.water.has_value()) << where;
                if (expected.water) {
                    EXPECT_EQ(got.map.water->a.low.e, expected.water->a.low.e) << where;
                    EXPECT_EQ(got.map.water->b.high.e, expected.water->b.high.e) << where;
                }
                for (std::size_t k = 0; k < expected.levels.size(); ++k) {
                    const pd::Level& a = got.map.levels[k];
                    const pd::Level& b = expected.levels[k];
                    EXPECT_EQ(a.grid.cells, b.grid.cells) << where;
                    ASSERT_EQ(a.domains.size(), b.domains.size()) << where;
                    for (std::size_t d = 0; d < a.domains.size(); ++d) {
                        EXPECT_EQ(a.domains[d].species, b.domains[d].species) << where;
                        EXPECT_EQ(a.domains[d].neighbours, b.domains[d].neighbours) << where;
                        EXPECT_EQ(a.domains[d].label.ph, b.domains[d].label.ph) << where;
                        ASSERT_EQ(a.domains[d].polygon.size(), b.domains[d].polygon.size()) << where;
                        for (std::size_t v = 0; v < a.domains[d].polygon.size(); ++v) {
                            EXPECT_EQ(a.domains[d].polygon[v].ph, b.domains[d].polygon[v].ph) << where;
                            EXPECT_EQ(a.domains[d].polygon[v].e, b.domains[d].polygon[v].e) << where;
                        }
                    }
                }
            }
    }
}

// Every grid point holds the species of least Φ in the tile of least Ψ there, ties to the earlier row.
TEST(SystemsTiles, GridPointsEqualDirectEvaluation)
{
    std::vector<SystemSpecies> species = sulfideSpecies();
    species.insert(species.begin() + 1, sp("M(2+)", {{"M", 1}}, 2, -80000.0));
    species.push_back(sp("SO4(2-)", {{"S", 1}, {"O", 4}}, -2, -744000.0));
    const Window w{-2, 16, -2, 2};
    PreparedSystem prepared;
    const SystemsResult r = run(baseInput(species, {{"S", "Sulfur", -2.0}}), w, {0.0, -6.0}, &prepared);
    const auto argmin = [](const std::vector<LinearForm>& forms, double ph, double e) {
        int best = 0;
        for (std::size_t s = 1; s < forms.size(); ++s)
            if (forms[s].at(ph, e) < forms[static_cast<std::size_t>(best)].at(ph, e))
                best = static_cast<int>(s);
        return best;
    };
    const std::vector<LinearForm> basis = basisForms(prepared, 0, Scale::She);
    for (std::size_t k = 0; k < 2; ++k) {
        const pd::Grid& grid = r.map.levels[k].grid;
        int mismatches = 0;
        for (int i = 0; i < grid.n; ++i)
            for (int j = 0; j < grid.n; ++j) {
                const double ph = w.phMin + i * w.width() / (grid.n - 1);
                const double e = w.eMin + j * w.height() / (grid.n - 1);
                const int tile = argmin(basis, ph, e);
                const int want =
                    argmin(residualForms(prepared, {tile}, r.map.levels[k].logActivity, Scale::She), ph, e);
                mismatches += grid.at(i, j) != want;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace
} // namespace velmora::systems

namespace velmora::systems {
namespace {

// Kielland, J. Am. Chem. Soc. 59 (1937) 1675, Table: γ of ions by size å at 25 °C, from the
// Debye–Hückel equation without the Ḃ term; the shipped A and B at 25 °C reproduce it to 0.01.
TEST(SystemsActivity, ExtendedDebyeHuckelReproducesKiellandsTable)
{
    ActivityTables tables;
    ASSERT_TRUE(readActivityTables(VELMORA_SHIPPED_DATA, tables));
    DebyeHuckel dh;
    ASSERT_TRUE(debyeHuckelAt(tables, 25.0, dh));
    EXPECT_NEAR(dh.a, 0.5114, 0.002); // Helgeson and Kirkham 1974
    EXPECT_NEAR(dh.b, 0.3288, 0.002);
    dh.bdot = 0.0;
    const struct {
        int charge;
        double size, strength, gamma;
    } rows[] = {{1, 9.0, 0.1, 0.83},   {1, 4.0, 0.1, 0.775}, {1, 2.5, 0.1, 0.75},
                {1, 9.0, 0.05, 0.86},  {2, 6.0, 0.1, 0.405}, {2, 8.0, 0.1, 0.45},
                {2, 4.5, 0.05, 0.455}, {3, 9.0, 0.1, 0.18},  {-1, 3.0, 0.1, 0.755}};
    for (const auto& r : rows)
        EXPECT_NEAR(std::pow(10.0, logGamma(ActivityModel::BDot, dh, r.strength, r.charge, r.size)), r.gamma, 0.01)
            << r.charge << " " << r.size << " " << r.strength;
    EXPECT_EQ(logGamma(ActivityModel::BDot, dh, 0.5, 0, 3.0), 0.0);
    EXPECT_EQ(logGamma(ActivityModel::Davies, dh, 0.5, 0, 0.0), 0.0);
}

// The mean activity coefficient of NaCl(aq) at 25 °C, 0.778 at 0.1 and 0.681 at 0.5 mol/kg: Pitzer,
// Peiper and Busey, J. Phys. Chem. Ref. Data 13 (1984) 1, p. 53, as pyEQL's tests/test_activity.py
// transcribes it (the paper itself was not at hand). Ḃ is Helgeson's fit to NaCl solutions, so
// log γ± = (log γ(Na+) + log γ(Cl-))/2 from the shipped A, B and Ḃ must meet it. Na(+) is in no
// species file; its size, 4.0 Å, is llnl.dat's -llnl_gamma.
TEST(SystemsActivity, MeanActivityCoefficientOfSodiumChlorideMatchesMeasurement)
{
    ActivityTables tables;
    ASSERT_TRUE(readActivityTables(VELMORA_SHIPPED_DATA, tables));
    DebyeHuckel dh;
    ASSERT_TRUE(debyeHuckelAt(tables, 25.0, dh));
    const double sodium = 4.0, chloride = ionSizeOf(tables, "Cl(-)");
    ASSERT_GT(chloride, 0.0);
    const struct {
        ActivityModel model;
        double strength, sodiumSize, chlorideSize, measured, tolerance;
        const char* why;
    } rows[] = {
        // With one size of 4.0 Å for both ions the Ḃ fit is met: A, B and Ḃ are right together.
        {ActivityModel::BDot, 0.1, sodium, sodium, 0.778, 0.01, "both ions at 4.0 A"},
        {ActivityModel::BDot, 0.5, sodium, sodium, 0.681, 0.01, "both ions at 4.0 A"},
        // llnl.dat's 3.0 Å for Cl(-) lowers γ±: 0.010 short at 0.1, 0.020 at 0.5.
        {ActivityModel::BDot, 0.1, sodium, chloride, 0.778, 0.015, "shipped Cl(-) size"},
        {ActivityModel::BDot, 0.5, sodium, chloride, 0.681, 0.025, "shipped Cl(-) size"},
        // Davies has no ion size; it overshoots NaCl by 0.05 at 0.5, the top of its range.
        {ActivityModel::Davies, 0.1, 0.0, 0.0, 0.778, 0.01, "Davies"},
        {ActivityModel::Davies, 0.5, 0.0, 0.0, 0.681, 0.06, "Davies"},
    };
    for (const auto& r : rows) {
        const double logMean =
            (logGamma(r.model, dh, r.strength, 1, r.sodiumSize) + logGamma(r.model, dh, r.strength, -1, r.chlorideSize))
            / 2.0;
        EXPECT_NEAR(std::pow(10.0, logMean), r.measured, r.tolerance) << r.why << " at I = " << r.strength;
    }
}

TEST(SystemsActivity, ADissolvedSpeciesBorderMovesByItsLogGamma)
{
    // M(2+) + 2e = M at molality 10^-6: E = [G + RT ln(γ·10^-6)]/(2F).
    const std::vector<SystemSpecies> species{sp("M", {{"M", 1}}, 0, 0.0), sp("M(2+)", {{"M", 1}}, 2, -80000.0)};
    const Window w{0.0, 14.0, -1.0, 1.0};
    for (ActivityModel model : {ActivityModel::BDot, ActivityModel::Davies}) {
        SystemInput in = baseInput(species, {});
        in.ionicStrength = 0.3;
        in.model = model;
        in.debyeHuckel = {0.5114, 0.3288, 0.041};
        const double logG = logGamma(model, in.debyeHuckel, 0.3, 2, 4.0);
        const SystemsResult r = run(in, w, {-6.0});
        const auto metal = piecesOf(r.map.levels[0], "M");
        ASSERT_EQ(metal.size(), 1u);
        const double border = (-80000.0 + rtLn10 * (-6.0 + logG)) / (2 * pd::faraday);
        EXPECT_TRUE(samePolygon(metal[0]->polygon, {{0, -1}, {14, -1}, {14, border}, {0, border}}));
        EXPECT_LT(logG, -0.3);
    }
}

TEST(SystemsActivity, RefusesStrengthsBeyondEachModelAndIonsWithoutSize)
{
    const struct {
        ActivityModel model;
        double strength, size;
        std::string message;
    } cases[] = {{ActivityModel::BDot, 1.01, 4.0, "up to I = 1.0"},
                 {ActivityModel::Davies, 0.51, 4.0, "up to I = 0.5"},
                 {ActivityModel::Ideal, 0.1, 4.0, "needs an activity model"},
                 {ActivityModel::BDot, -0.1, 4.0, "0 or more"},
                 {ActivityModel::BDot, 0.1, 0.0, "M(2+) has no ion size"}};
    for (const auto& c : cases) {
        SystemSpecies ion = sp("M(2+)", {{"M", 1}}, 2, -80000.0);
        ion.ionSize = c.size;
        SystemInput in = baseInput({sp("M", {{"M", 1}}, 0, 0.0), ion}, {});
        in.model = c.model;
        in.ionicStrength = c.strength;
        PreparedSystem prepared;
        const Status s = prepareSystem(in, prepared);
        ASSERT_FALSE(s) << c.message;
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    }
    // Davies needs no ion size.
    SystemInput davies = baseInput({sp("M", {{"M", 1}}, 0, 0.0), sp("M(2+)", {{"M", 1}}, 2, -80000.0)}, {});
    davies.species[1].ionSize = 0.0;
    davies.model = ActivityModel::Davies;
    davies.ionicStrength = 0.5;
    PreparedSystem prepared;
    EXPECT_TRUE(prepareSystem(davies, prepared));
}

} // namespace
} // namespace velmora::systems

namespace velmora::systems {
namespace {

SystemsRequest requestOf(const Window& w, std::vector<double> levels, int n)
{
    SystemsRequest request;
    request.map.window = w;
    request.map.logActivities = std::move(levels);
    request.map.gridN = n;
    request.map.scale = Scale::She;
    return request;
}

// M in equilibrium with M(2+) and MO2(2-): S = m(M2+) + m(MO2 2-), each from its own reaction.
TEST(SystemsSolubility, GridIsTheDirectSumAndAContourOfOneIonIsItsBorder)
{
    const double gM2 = -80000.0, gMO2 = -300000.0;
    const std::vector<SystemSpecies> species{sp("M", {{"M", 1}}, 0, 0.0), sp("M(2+)", {{"M", 1}}, 2, gM2),
                                             sp("MO2(2-)", {{"M", 1}, {"O", 2}}, -2, gMO2)};
    PreparedSystem prepared;
    ASSERT_TRUE(prepareSystem(baseInput(species, {}), prepared));
    const Window w{0.0, 14.0, -1.0, 1.0};
    const auto solubility = computeSolubility(prepared, requestOf(w, {-6.0}, 15));
    ASSERT_TRUE(solubility);
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 15; ++j) {
            const double ph = i, e = -1.0 + j / 7.0;
            // M = M(2+) + 2e; M + 2H2O = MO2(2-) + 4H(+) + 2e.
            const double logM2 = (2 * pd::faraday * e - gM2) / rtLn10;
            const double logMO2 = (2 * pd::faraday * e - gMO2 + 2 * gWater) / rtLn10 + 4 * ph;
            EXPECT_NEAR(solubility->at(i, j), std::log10(std::pow(10.0, logM2) + std::pow(10.0, logMO2)), 1e-9);
        }
    // In acid M(2+) alone: the contour at 10^-6 runs on the M/M(2+) border of that activity.
    const double border = (gM2 + rtLn10 * -6.0) / (2 * pd::faraday);
    ASSERT_FALSE(solubility->contours[0].lines.empty());
    for (const auto& line : solubility->contours[0].lines)
        for (const Point& p : line) {
            if (p.ph < 4.0) {
                EXPECT_NEAR(p.e, border, 1e-9);
            }
        }
}

TEST(SystemsSolubility, NoSolidGivesNothing)
{
    PreparedSystem prepared;
    ASSERT_TRUE(prepareSystem(baseInput({sp("M(2+)", {{"M", 1}}, 2, -80000.0)}, {}), prepared));
    EXPECT_FALSE(logSolubilityAt(prepared, Scale::She, 7.0, 0.0));
    EXPECT_FALSE(computeSolubility(prepared, requestOf({0, 14, -1, 1}, {-6.0}, 5)));
}

// Iron (wet) with sulfur at 10^-3 as shipped, at 25 °C.
void prepareShippedIronWithSulfur(PreparedSystem& prepared)
{
    const pd::ElementData data = pd::testing::shippedAt("Fe", 25.0);
    pd::PredominanceSystem metal;
    ASSERT_TRUE(pd::buildSystem(data, 2, nullptr, metal));
    SystemInput input = inputOfMetal(metal);
    input.ligands = {{"S", "Sulfur", -3.0}};
    for (const char* prefix : {"Fe_S_", "S"}) {
        ASSERT_TRUE(appendFileSpecies(pd::testing::shippedAt(prefix, 25.0), 2, input.species));
    }
    ASSERT_TRUE(prepareSystem(input, prepared));
}

// Iron with sulfur as shipped: S is continuous across the tiles, and every contour stays
// within 1 mV (or the pH equivalent of 1 mV) of its exact curve.
TEST(SystemsSolubility, ShippedIronWithSulfurIsContinuousAndItsContoursAreWithinAMillivolt)
{
    PreparedSystem prepared;
    ASSERT_NO_FATAL_FAILURE(prepareShippedIronWithSulfur(prepared));
    const Window w;
    const SystemsRequest request = requestOf(w, {-2.0, -6.0}, 61);
    SystemsResult result;
    ASSERT_TRUE(computeSystem(prepared, request, result));
    for (const CombinedTile& tile : result.combined)
        for (std::size_t k = 0; k < tile.polygon.size(); ++k) {
            const Point& a = tile.polygon[k];
            const Point& b = tile.polygon[(k + 1) % tile.polygon.size()];
            const Point mid{0.5 * (a.ph + b.ph), 0.5 * (a.e + b.e)};
            const Point inward{mid.ph + 1e-9 * (a.e - b.e), mid.e - 1e-9 * (a.ph - b.ph)};
            const Point outward{mid.ph - 1e-9 * (a.e - b.e), mid.e + 1e-9 * (a.ph - b.ph)};
            if (outward.ph <= w.phMin || outward.ph >= w.phMax || outward.e <= w.eMin || outward.e >= w.eMax)
                continue;
            EXPECT_NEAR(*logSolubilityAt(prepared, Scale::She, inward.ph, inward.e),
                        *logSolubilityAt(prepared, Scale::She, outward.ph, outward.e), 1e-5);
        }
    const auto solubility = computeSolubility(prepared, request);
    ASSERT_TRUE(solubility);
    const double mV = 1e-3, phPerMv = mV / s25;
    int samples = 0;
    for (const Contour& contour : solubility->contours) {
        ASSERT_FALSE(contour.lines.empty());
        const auto f = [&](double ph, double e) { return *logSolubilityAt(prepared, Scale::She, ph, e); };
        // The level is met within a millivolt along E, or its pH equivalent, of the point.
        const auto near = [&](const Point& p) {
            bool below = false, above = false;
            for (int k = -10; k <= 10; ++k)
                for (const Point& q : {Point{p.ph, p.e + k * mV / 10}, Point{p.ph + k * phPerMv / 10, p.e}}) {
                    const double v = f(q.ph, q.e);
                    // A contour along a ridge of log S touches the level there: on it within 1e-6.
                    below = below || v <= contour.logSolubility + 1e-6;
                    above = above || v >= contour.logSolubility - 1e-6;
                }
            return below && above;
        };
        for (const auto& line : contour.lines)
            for (std::size_t k = 0; k + 1 < line.size(); ++k)
                for (double t : {0.25, 0.5, 0.75}) {
                    const Point p{line[k].ph + t * (line[k + 1].ph - line[k].ph),
                                  line[k].e + t * (line[k + 1].e - line[k].e)};
                    ++samples;
                    EXPECT_TRUE(near(p)) << contour.logSolubility << " at " << p.ph << ", " << p.e;
                }
    }
    EXPECT_GT(samples, 100);
}

// The grid is filled a column at a time from running products; every value stays within
// rounding of log S evaluated at its point alone, across the tiles and solids a column meets.
TEST(SystemsSolubility, ShippedIronWithSulfurGridIsEachPointsOwnValue)
{
    PreparedSystem prepared;
    ASSERT_NO_FATAL_FAILURE(prepareShippedIronWithSulfur(prepared));
    const Window w;
    const int n = 61;
    const auto solubility = computeSolubility(prepared, requestOf(w, {-6.0}, n));
    ASSERT_TRUE(solubility);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double ph = w.phMin + i * w.width() / (n - 1), e = w.eMin + j * w.height() / (n - 1);
            const double want = *logSolubilityAt(prepared, Scale::She, ph, e);
            EXPECT_NEAR(solubility->at(i, j), want, 1e-13 * std::max(1.0, std::abs(want))) << ph << ", " << e;
        }
}

// The lines are whole: wherever the grid's values step over a level between two neighbouring
// points, a line of that level passes between them. The contours alone, as the map asks for
// them, are the same lines.
TEST(SystemsSolubility, ShippedIronWithSulfurHasALineWhereverTheGridStepsOverALevel)
{
    PreparedSystem prepared;
    ASSERT_NO_FATAL_FAILURE(prepareShippedIronWithSulfur(prepared));
    const Window w;
    const int n = 61;
    const SystemsRequest request = requestOf(w, {-8.0, -6.0, -4.0, -2.0, 0.0}, n);
    SystemsResult result;
    ASSERT_TRUE(computeSystem(prepared, request, result));
    const auto solubility = computeSolubility(prepared, request, result.combined);
    ASSERT_TRUE(solubility);
    // Distances in volts, a pH unit counted as the window's volts per pH.
    const double k = w.height() / w.width(), step = w.height() / (n - 1);
    const auto distance = [&](const Point& p, const Point& a, const Point& b) {
        const double ux = (b.ph - a.ph) * k, uy = b.e - a.e, vx = (p.ph - a.ph) * k, vy = p.e - a.e;
        const double l2 = ux * ux + uy * uy;
        const double t = l2 > 0.0 ? std::clamp((vx * ux + vy * uy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(vx - t * ux, vy - t * uy);
    };
    const auto gridPoint = [&](int i, int j) {
        return Point{w.phMin + i * w.width() / (n - 1), w.eMin + j * w.height() / (n - 1)};
    };
    int steps = 0;
    for (const Contour& contour : solubility->contours) {
        const double level = contour.logSolubility;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    if (i + di >= n || j + dj >= n)
                        continue;
                    const double u = solubility->at(i, j), v = solubility->at(i + di, j + dj);
                    // A clear step, not a line grazing the level.
                    if (!(std::min(u, v) < level - 0.05 && std::max(u, v) > level + 0.05))
                        continue;
                    ++steps;
                    const Point a = gridPoint(i, j), b = gridPoint(i + di, j + dj);
                    const Point mid{0.5 * (a.ph + b.ph), 0.5 * (a.e + b.e)};
                    double nearest = std::numeric_limits<double>::infinity();
                    for (const auto& line : contour.lines)
                        for (std::size_t m = 0; m + 1 < line.size(); ++m)
                            nearest = std::min(nearest, distance(mid, line[m], line[m + 1]));
                    EXPECT_LE(nearest, step)
                        << "log S " << level << " between " << a.ph << ", " << a.e << " and " << b.ph << ", " << b.e;
                }
    }
    EXPECT_GT(steps, 100);

    const auto alone = solubilityContours(prepared, w, Scale::She, request.map.logActivities, result.combined);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->n, 0);
    EXPECT_TRUE(alone->grid.empty());
    ASSERT_EQ(alone->contours.size(), solubility->contours.size());
    for (std::size_t c = 0; c < alone->contours.size(); ++c) {
        const Contour &got = alone->contours[c], &want = solubility->contours[c];
        EXPECT_EQ(got.logSolubility, want.logSolubility);
        ASSERT_EQ(got.lines.size(), want.lines.size());
        for (std::size_t l = 0; l < got.lines.size(); ++l) {
            ASSERT_EQ(got.lines[l].size(), want.lines[l].size());
            for (std::size_t m = 0; m < got.lines[l].size(); ++m) {
                EXPECT_EQ(got.lines[l][m].ph, want.lines[l][m].ph);
                EXPECT_EQ(got.lines[l][m].e, want.lines[l][m].e);
            }
        }
    }
}

} // namespace
} // namespace velmora::systems

namespace velmora::systems {
namespace {

// Whether a -> b runs along one side of the window.
bool onWindowSide(const Point& a, const Point& b, const Window& w)
{
    const double tol = 1e-9 * std::max(w.width(), w.height());
    const auto both = [&](double u, double v, double side) {
        return std::abs(u - side) <= tol && std::abs(v - side) <= tol;
    };
    return both(a.ph, b.ph, w.phMin) || both(a.ph, b.ph, w.phMax) || both(a.e, b.e, w.eMin) || both(a.e, b.e, w.eMax);
}

// Whether p lies on one of the polygon's edges.
bool onAnEdge(const std::vector<Point>& polygon, const Point& p, double tol)
{
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Point& a = polygon[k];
        const Point& b = polygon[(k + 1) % polygon.size()];
        const double dx = b.ph - a.ph, dy = b.e - a.e, length = std::hypot(dx, dy);
        if (length == 0.0)
            continue;
        const double t = ((p.ph - a.ph) * dx + (p.e - a.e) * dy) / (length * length);
        if (std::abs((p.ph - a.ph) * dy - (p.e - a.e) * dx) <= tol * length && t >= -1e-9 && t <= 1 + 1e-9)
            return true;
    }
    return false;
}

// Every level of a result: its pieces tile the window within 1e-9 relative, every grid point
// is the species direct evaluation finds there (the tile first, then the species on its
// residual forms), and every edge off the window border has the piece across it, which
// shares that edge.
void expectSoundResult(const PreparedSystem& system, const SystemsRequest& request, const SystemsResult& r,
                       const std::string& where)
{
    const Window& w = request.map.window;
    const double windowArea = w.width() * w.height();
    const double tol = 1e-9 * std::max(w.width(), w.height());
    ASSERT_EQ(r.map.levels.size(), request.map.logActivities.size()) << where;
    for (std::size_t k = 0; k < r.map.levels.size(); ++k) {
        const pd::Level& level = r.map.levels[k];
        const std::string at = where + " at level " + std::to_string(level.logActivity);
        double total = 0.0;
        for (const pd::Domain& d : level.domains)
            total += d.area;
        EXPECT_NEAR(total, windowArea, 1e-9 * windowArea) << at;

        const int mismatches = testing::gridMismatches(system, level, w, request.map.scale);
        EXPECT_EQ(mismatches, 0) << at;

        ASSERT_EQ(r.pieceNeighbours[k].size(), level.domains.size()) << at;
        int unlinked = 0, wrong = 0;
        for (std::size_t d = 0; d < level.domains.size(); ++d) {
            const pd::Domain& domain = level.domains[d];
            ASSERT_EQ(r.pieceNeighbours[k][d].size(), domain.polygon.size()) << at;
            ASSERT_EQ(domain.neighbours.size(), domain.polygon.size()) << at;
            for (std::size_t v = 0; v < domain.polygon.size(); ++v) {
                const Point& a = domain.polygon[v];
                const Point& b = domain.polygon[(v + 1) % domain.polygon.size()];
                const int across = r.pieceNeighbours[k][d][v];
                if (onWindowSide(a, b, w)) {
                    wrong += across != -1 || domain.neighbours[v] != -1;
                    continue;
                }
                if (across < 0) {
                    ++unlinked;
                    continue;
                }
                const pd::Domain& other = level.domains[static_cast<std::size_t>(across)];
                const Point mid{0.5 * (a.ph + b.ph), 0.5 * (a.e + b.e)};
                wrong += other.participant != domain.neighbours[v] || static_cast<std::size_t>(across) == d
                         || !onAnEdge(other.polygon, mid, tol);
            }
        }
        EXPECT_EQ(unlinked, 0) << at;
        EXPECT_EQ(wrong, 0) << at;
    }
}

// Every shipped metal under each of its conditions with each ligand at 25, 150 and 250 °C for
// log totals -6 to 0; at -30 the pieces cover each species' domain of the metal alone.
TEST(SystemsShipped, PiecesTileTheWindowTheGridIsDirectEvaluationAndAVanishingLigandLeavesTheMetalsDomains)
{
    const Window w;
    const double windowArea = w.width() * w.height();
    int systemsRun = 0;
    for (const pd::testing::ShippedElement& element : pd::testing::shippedElements()) {
        if (element.kind != 1 && element.kind != 4)
            continue;
        for (int column = 1; column <= element.conditionCount; ++column)
            for (const char* ligand : {"C", "Cl", "S"})
                for (double t : {25.0, 150.0, 250.0}) {
                    pd::PredominanceSystem metal;
                    ASSERT_TRUE(pd::buildSystem(pd::testing::shippedAt(element.prefix, t), column, nullptr, metal));
                    SystemInput input = inputOfMetal(metal);
                    const std::string pair = element.prefix + "_" + ligand + "_";
                    if (std::filesystem::exists(std::string(VELMORA_SHIPPED_DATA) + pair + "SPE.CSV")) {
                        ASSERT_TRUE(appendFileSpecies(pd::testing::shippedAt(pair, t), column, input.species));
                    }
                    ASSERT_TRUE(appendFileSpecies(pd::testing::shippedAt(ligand, t), 1, input.species));
                    SystemsRequest request;
                    request.map.scale = Scale::She;
                    request.map.gridN = 17;
                    request.map.labels = false;
                    const std::string where = element.prefix + " (" + std::to_string(column) + ") with " + ligand
                                              + " at " + std::to_string(t);
                    for (double lambda : {-6.0, -5.0, -4.0, -3.0, -2.0, -1.0, 0.0}) {
                        input.ligands = {{ligand, ligand, lambda}};
                        PreparedSystem prepared;
                        ASSERT_TRUE(prepareSystem(input, prepared)) << where;
                        SystemsResult r;
                        ASSERT_TRUE(computeSystem(prepared, request, r)) << where;
                        expectSoundResult(prepared, request, r, where + " log total " + std::to_string(lambda));
                        ++systemsRun;
                    }
                    if (t != 25.0)
                        continue;
                    request.map.gridN = 0;
                    input.ligands = {{ligand, ligand, -30.0}};
                    SystemInput bare = inputOfMetal(metal);
                    PreparedSystem withLigand, alone;
                    ASSERT_TRUE(prepareSystem(input, withLigand));
                    ASSERT_TRUE(prepareSystem(bare, alone));
                    SystemsResult r, b;
                    ASSERT_TRUE(computeSystem(withLigand, request, r));
                    ASSERT_TRUE(computeSystem(alone, request, b));
                    for (std::size_t k = 0; k < b.map.levels.size(); ++k)
                        for (const pd::Domain& d : b.map.levels[k].domains) {
                            double area = 0.0;
                            for (const pd::Domain* piece : piecesOf(r.map.levels[k], d.species))
                                area += piece->area;
                            EXPECT_NEAR(area, d.area, 1e-9 * windowArea) << where << " " << d.species;
                        }
                }
    }
    EXPECT_GT(systemsRun, 500);
}

} // namespace
} // namespace velmora::systems

namespace velmora::systems {
namespace {

// A species of a random system: its Gibbs energy puts its border with the bare element near
// a random potential E0 at a random pH0, so that the species compete inside the window.
SystemSpecies randomSpecies(std::mt19937& random, const std::string& name, std::map<std::string, int> composition,
                            int charge, bool dissolved)
{
    const auto uniform = [&](double low, double high) {
        return low + (high - low) * (static_cast<double>(random()) / 4294967296.0);
    };
    const int o = composition.count("O") ? composition["O"] : 0;
    const int h = composition.count("H") ? composition["H"] : 0;
    const double electrons = charge + 2.0 * o - h;
    const double g = o * gWater + electrons * pd::faraday * uniform(-1.2, 1.2) + h * rtLn10 * uniform(0.0, 14.0)
                     + uniform(-20000.0, 20000.0);
    return SystemSpecies{name, std::move(composition), charge, dissolved, g, 4.0, {}};
}

// A seeded random system: a metal with 2 to 6 species, one or two ligands with 2 to 4 basis
// species each, and 1 to 4 metal–ligand species.
SystemInput randomSystem(std::mt19937& random)
{
    const auto pick = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    std::vector<SystemSpecies> species;
    species.push_back(SystemSpecies{"M", {{"M", 1}}, 0, false, 0.0, 4.0, {}});
    for (int k = pick(1, 5); k > 0; --k) {
        const int o = pick(0, 2), h = pick(0, 2), z = pick(-2, 3);
        const bool dissolved = z != 0 || pick(0, 1);
        species.push_back(randomSpecies(random, "M" + std::to_string(k) + (dissolved ? "(aq)" : ""),
                                        {{"M", pick(1, 2)}, {"O", o}, {"H", h}}, z, dissolved));
    }
    std::vector<Ligand> ligands{{"L", "El", -static_cast<double>(pick(0, 6))}};
    if (pick(0, 2) == 0)
        ligands.push_back({"Q", "Qu", -static_cast<double>(pick(0, 6))});
    for (const Ligand& ligand : ligands) {
        for (int k = pick(2, 4); k > 0; --k) {
            const int z = pick(-2, 1);
            const bool dissolved = z != 0 || pick(0, 2) > 0;
            species.push_back(randomSpecies(random, ligand.symbol + std::to_string(k) + (dissolved ? "(aq)" : ""),
                                            {{ligand.symbol, pick(1, 2)}, {"O", pick(0, 4)}, {"H", pick(0, 2)}}, z,
                                            dissolved));
        }
        for (int k = pick(1, 4); k > 0; --k) {
            const int z = pick(-2, 2);
            const bool dissolved = z != 0 || pick(0, 1);
            std::map<std::string, int> composition{{"M", 1}, {ligand.symbol, pick(1, 3)}, {"H", pick(0, 1)}};
            if (ligands.size() > 1 && pick(0, 2) == 0)
                composition[ligands[1].symbol] = 1;
            species.push_back(randomSpecies(random, "M" + ligand.symbol + std::to_string(k) + (dissolved ? "(aq)" : ""),
                                            std::move(composition), z, dissolved));
        }
    }
    SystemInput input = baseInput(std::move(species), std::move(ligands));
    return input;
}

TEST(SystemsRandom, TwoHundredSeededSystemsTileTheWindowWithTheGridOfDirectEvaluation)
{
    std::mt19937 random(20261225);
    SystemsRequest request;
    request.map.window = {-2.0, 16.0, -2.0, 2.0};
    request.map.logActivities = {0.0, -3.0, -6.0};
    request.map.gridN = 31;
    request.map.scale = Scale::She;
    int multiTile = 0, manySpecies = 0;
    for (int k = 0; k < 200; ++k) {
        const SystemInput input = randomSystem(random);
        PreparedSystem prepared;
        ASSERT_TRUE(prepareSystem(input, prepared)) << "system " << k;
        SystemsResult r;
        ASSERT_TRUE(computeSystem(prepared, request, r)) << "system " << k;
        expectSoundResult(prepared, request, r, "random system " + std::to_string(k));
        multiTile += r.combined.size() > 1;
        for (const pd::Level& level : r.map.levels) {
            std::set<int> species;
            for (const pd::Domain& d : level.domains)
                species.insert(d.participant);
            manySpecies += species.size() > 2;
        }
    }
    // The generator gives real diagrams: several tiles, several species.
    EXPECT_GT(multiTile, 150);
    EXPECT_GT(manySpecies, 300);
}

// Across the tile border at pH 7 each piece meets the same species in the HS(-) tile; inside
// a tile a piece meets its neighbour of the same tile.
TEST(SystemsTiles, APieceOnATileBorderHasThePieceAcrossWithItsBasis)
{
    const Window w{0.0, 14.0, -1.0, 1.0};
    const SystemsResult r = run(baseInput(sulfideSpecies(), {{"S", "Sulfur", lambda}}), w, {-6.0});
    const pd::Level& level = r.map.levels[0];
    const auto indexOf = [&](const pd::Domain* d) { return static_cast<int>(d - level.domains.data()); };
    const auto basisOf = [&](int piece) {
        return r.combined[static_cast<std::size_t>(r.pieceTiles[0][static_cast<std::size_t>(piece)])].basis;
    };
    const auto edgeAcross = [&](const pd::Domain* d, auto along) {
        const int piece = indexOf(d);
        for (std::size_t v = 0; v < d->polygon.size(); ++v)
            if (along(d->polygon[v], d->polygon[(v + 1) % d->polygon.size()]))
                return r.pieceNeighbours[0][static_cast<std::size_t>(piece)][v];
        return -2;
    };
    const auto atPh7 = [](const Point& a, const Point& b) {
        return std::abs(a.ph - 7.0) < 1e-9 && std::abs(b.ph - 7.0) < 1e-9;
    };
    for (const char* species : {"M", "MS"}) {
        const auto pieces = piecesOf(level, species);
        ASSERT_EQ(pieces.size(), 2u) << species;
        ASSERT_EQ(basisOf(indexOf(pieces[0])), std::vector<int>{0});
        const int across = edgeAcross(pieces[0], atPh7);
        EXPECT_EQ(across, indexOf(pieces[1])) << species;
        ASSERT_GE(across, 0);
        EXPECT_EQ(basisOf(across), std::vector<int>{1}) << species;
        EXPECT_EQ(edgeAcross(pieces[1], atPh7), indexOf(pieces[0])) << species;
    }
    // MS over M in the H2S(aq) tile, on their sloping border.
    const auto sulfide = piecesOf(level, "MS")[0];
    const auto sloping = [](const Point& a, const Point& b) {
        return std::abs(a.ph - b.ph) > 1e-6 && std::abs(a.e - b.e) > 1e-6;
    };
    const int below = edgeAcross(sulfide, sloping);
    EXPECT_EQ(below, indexOf(piecesOf(level, "M")[0]));
}

} // namespace
} // namespace velmora::systems

namespace velmora::systems {
namespace {

// Every charged species of every shipped metal with each ligand has an ion size, so B-dot
// runs every shipped system (at the strongest I it takes), and the sizes are plausible.
TEST(SystemsActivity, BDotTakesEveryShippedSystem)
{
    ActivityTables tables;
    ASSERT_TRUE(readActivityTables(VELMORA_SHIPPED_DATA, tables));
    DebyeHuckel dh;
    ASSERT_TRUE(debyeHuckelAt(tables, 25.0, dh));
    for (const pd::testing::ShippedElement& element : pd::testing::shippedElements()) {
        if (element.kind != 1 && element.kind != 4)
            continue;
        for (int column = 1; column <= element.conditionCount; ++column) {
            pd::PredominanceSystem metal;
            ASSERT_TRUE(pd::buildSystem(pd::testing::shippedAt(element.prefix, 25.0), column, nullptr, metal));
            SystemInput input = inputOfMetal(metal);
            for (const char* ligand : {"C", "Cl", "S"}) {
                const std::string pair = element.prefix + "_" + ligand + "_";
                if (std::filesystem::exists(std::string(VELMORA_SHIPPED_DATA) + pair + "SPE.CSV")) {
                    ASSERT_TRUE(appendFileSpecies(pd::testing::shippedAt(pair, 25.0), column, input.species));
                }
                ASSERT_TRUE(appendFileSpecies(pd::testing::shippedAt(ligand, 25.0), 1, input.species));
                input.ligands.push_back({ligand, ligand, -3.0});
            }
            input.model = ActivityModel::BDot;
            input.ionicStrength = 1.0;
            input.debyeHuckel = dh;
            for (SystemSpecies& s : input.species) {
                s.ionSize = ionSizeOf(tables, s.name);
                if (s.dissolved && s.charge != 0) {
                    EXPECT_GE(s.ionSize, 2.5) << s.name;
                    EXPECT_LE(s.ionSize, 11.0) << s.name;
                }
            }
            PreparedSystem prepared;
            const Status s = prepareSystem(input, prepared);
            EXPECT_TRUE(s) << element.prefix << " (" << column << "): " << s.message();
        }
    }
}

} // namespace
} // namespace velmora::systems
