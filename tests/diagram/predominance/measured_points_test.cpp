// Measured points: the file reader, the reference electrodes and where a point lies on a map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diagram/predominance/measured_points.h"

namespace {

using namespace velmora::predominance;

const std::string header = "label,t_c,ph,e_v,electrode\n";

TEST(MeasuredPoints, GoodFilesReadWhole)
{
    std::vector<MeasuredPoint> points;
    // A byte-order mark, CRLF, a blank line, a quoted label with a comma, names in any case.
    ASSERT_TRUE(readMeasurementsText("\xEF\xBB\xBFlabel,t_c,ph,e_v,electrode\r\n"
                                     "\"pipe 3, weld\",80,7.5,-0.612,sce\r\n\r\n"
                                     "tank,25,-1,1e-1,RHE\r\n"
                                     "probe,60,7,0.1,ag/agcl  SAT. kcl\r\n"
                                     "probe,60,7,0.1,Ag/AgCl saturated KCl\r\n"
                                     "probe,60,7,0.1,Ag/AgCl 3.5 mol/L KCl\r\n"
                                     "cell,60,13,0.1,Hg/HgO 0.1 mol/L NaOH\r\n"
                                     "cell,25,14,0.1,hg/hgo 1 m koh\r\n"
                                     "cell,25,14,0.1,Hg/HgO 0.5M NaOH\r\n",
                                     "log.csv", points));
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0].label, "pipe 3, weld");
    EXPECT_EQ(points[0].temperatureC, 80.0);
    EXPECT_EQ(points[0].ph, 7.5);
    EXPECT_EQ(points[0].eMeasured, -0.612);
    EXPECT_EQ(points[0].electrode.kind, Electrode::Sce);
    EXPECT_EQ(points[0].line, 2);
    EXPECT_EQ(points[1].electrode.kind, Electrode::Rhe);
    EXPECT_EQ(points[1].line, 4);
    EXPECT_EQ(points[2].electrode.kind, Electrode::SilverChlorideSaturated);
    EXPECT_EQ(points[3].electrode.kind, Electrode::SilverChlorideSaturated);
    EXPECT_EQ(points[4].electrode.kind, Electrode::SilverChloride3p5MolarKcl);
    EXPECT_EQ(points[5].electrode.kind, Electrode::MercuryOxide);
    EXPECT_EQ(points[5].electrode.hydroxide, Hydroxide::Sodium);
    EXPECT_EQ(points[5].electrode.molarity, 0.1);
    EXPECT_EQ(points[6].electrode.hydroxide, Hydroxide::Potassium);
    EXPECT_EQ(points[6].electrode.molarity, 1.0);
    EXPECT_EQ(points[7].electrode.molarity, 0.5);
    ASSERT_TRUE(readMeasurementsText(header, "empty.csv", points));
    EXPECT_TRUE(points.empty());
}

TEST(MeasuredPoints, AMalformedRowRefusesTheFileNamingItsLine)
{
    struct Case {
        std::string rows;
        std::string message; // after "log.csv:"
    };
    const std::vector<Case> cases = {
        {"a,25,7,0.1,SHE\nb,25,7,0.1\n", "3: 4 fields"},
        {"a,25,7,0.1,SHE,extra\n", "2: 6 fields"},
        {",25,7,0.1,SHE\n", "2: the point has no label"},
        {"a,hot,7,0.1,SHE\n", "2: t_c \"hot\""},
        {"a,251,7,0.1,SHE\n", "2: t_c \"251\""},
        {"a,-5,7,0.1,SHE\n", "2: t_c \"-5\""},
        {"a,25,nan,0.1,SHE\n", "2: ph \"nan\""},
        {"a,25,18,0.1,SHE\n", "2: ph \"18\""},
        {"a,25,7,inf,SHE\n", "2: e_v \"inf\""},
        {"a,25,7,0.1 V,SHE\n", "2: e_v \"0.1 V\""},
        {"a,25,7,0.1,SSE\n", "2: unknown electrode \"SSE\""},
        // Known electrodes without a cited temperature dependence are refused, not guessed.
        {"a,25,7,0.1,Cu/CuSO4\n", "2: the electrode \"Cu/CuSO4\" has no cited potential"},
        {"a,25,7,0.1,CSE\n", "2: the electrode \"CSE\" has no cited potential"},
        // Hg/HgO names its hydroxide and a molarity from 0.01 to 1 mol/L.
        {"a,25,7,0.1,Hg/HgO\n", "2: the electrode \"Hg/HgO\" names no filling known here"},
        {"a,25,7,0.1,Hg/HgO 1 M LiOH\n", "2: the electrode \"Hg/HgO 1 M LiOH\" names no filling"},
        {"a,25,7,0.1,Hg/HgO KOH\n", "2: the electrode \"Hg/HgO KOH\" names no filling"},
        {"a,25,7,0.1,Hg/HgO 6 M KOH\n", "2: the electrode \"Hg/HgO 6 M KOH\" names a molarity outside 0.01 to 1"},
        {"a,25,7,0.1,Hg/HgO 0 M NaOH\n", "2: the electrode \"Hg/HgO 0 M NaOH\" names a molarity outside"},
        {"a,25,7,0.1,Hg/HgO nan M NaOH\n", "2: the electrode \"Hg/HgO nan M NaOH\" names no filling"},
        {"a,100.5,7,0.1,Hg/HgO 1 M KOH\n", "2: the Hg/HgO 1 M KOH potential is known here from 0 to 100 C"},
        // An Ag/AgCl filling must be one of those with a potential here.
        {"a,25,7,0.1,Ag/AgCl\n", "2: the electrode \"Ag/AgCl\" names no filling known here"},
        {"a,25,7,0.1,Ag/AgCl 3 M KCl\n", "2: the electrode \"Ag/AgCl 3 M KCl\" names no filling"},
        {"a,25,7,0.1,Ag/AgCl 3.5 M NaCl\n", "2: the electrode \"Ag/AgCl 3.5 M NaCl\" names no filling"},
        // A filled electrode outside the temperatures its potential is known at.
        {"a,25,7,0.1,SHE\nb,120,7,0.1,SCE\n", "3: the SCE potential is known here from 0 to 100 C, not at 120 C"},
        {"a,101,7,0.1,Ag/AgCl sat. KCl\n", "2: the Ag/AgCl sat. KCl potential is known here from 0 to 100 C"},
        // A control character in a field stays escaped: the message is one line.
        {"a,25,7,0.1,S\tHE\n", "2: unknown electrode \"S\\tHE\""},
        {"a,25,7,0.1,\"SHE\n", "2: a quoted field has no closing quote"},
    };
    for (const Case& c : cases) {
        std::vector<MeasuredPoint> points{MeasuredPoint{}};
        const velmora::Status s = readMeasurementsText(header + c.rows, "log.csv", points);
        ASSERT_FALSE(s) << c.rows;
        EXPECT_EQ(s.message().rfind("log.csv:" + c.message, 0), 0u) << s.message();
        EXPECT_EQ(s.message().find('\n'), std::string::npos) << s.message();
        EXPECT_TRUE(points.empty()) << c.rows;
    }
    for (const std::string& text :
         {std::string(), std::string("label,t,ph,e_v,electrode\n"), std::string("label,t_c,ph,e_v\n")}) {
        std::vector<MeasuredPoint> points;
        const velmora::Status s = readMeasurementsText(text, "log.csv", points);
        ASSERT_FALSE(s) << text;
        EXPECT_EQ(s.message().rfind("log.csv:1: ", 0), 0u) << s.message();
    }
}

TEST(MeasuredPoints, ElectrodesOnTheHydrogenElectrodeOfTheirTemperature)
{
    // SCE by hand from its polynomial (Sawyer, Sobkowiak and Roberts 1995): at 80 C,
    // d = 55: 0.2412 - 0.036355 - 0.00529375 - 0.000149738 = 0.199401 V.
    // RHE: -ln10·R·T/F·pH with CODATA 2018 R and F: 0.0591593 V at 25 C, 0.0700725 V at 80 C.
    struct Case {
        ReferenceElectrode electrode;
        double t, ph, expected;
    };
    const ReferenceElectrode naoh1{Electrode::MercuryOxide, Hydroxide::Sodium, 1.0};
    const ReferenceElectrode naoh01{Electrode::MercuryOxide, Hydroxide::Sodium, 0.1};
    const ReferenceElectrode koh1{Electrode::MercuryOxide, Hydroxide::Potassium, 1.0};
    const ReferenceElectrode koh01{Electrode::MercuryOxide, Hydroxide::Potassium, 0.1};
    const std::vector<Case> cases = {
        {{Electrode::She}, 25.0, 7.0, 0.0},
        {{Electrode::She}, 80.0, 3.0, 0.0},
        {{Electrode::Sce}, 25.0, 7.0, 0.2412},
        {{Electrode::Sce}, 80.0, 7.0, 0.199401},
        {{Electrode::Rhe}, 25.0, 7.0, -0.4141154},
        {{Electrode::Rhe}, 80.0, 7.0, -0.4905077},
        {{Electrode::Rhe}, 80.0, 0.0, 0.0},
        // Ag/AgCl: E°(t) of Greeley et al. (J. Phys. Chem. 64, 652, 1960) minus (RT/F) ln a(Cl-),
        // worked by hand from the sources' coefficients. Saturated KCl: ln a(Cl-) = ln10·log K/2
        // with log K of sylvite 0.900, 1.117617 and 1.296184 at 25, 50 and 80 C. 3.5 mol/L KCl is
        // 3.930891 mol/kg; γ± of KCl (Greenberg and Moller 1989) there is 0.577289, 0.593574 and
        // 0.584121.
        {{Electrode::SilverChlorideSaturated}, 25.0, 7.0, 0.195800},
        {{Electrode::SilverChlorideSaturated}, 50.0, 7.0, 0.168696},
        {{Electrode::SilverChlorideSaturated}, 80.0, 7.0, 0.133724},
        {{Electrode::SilverChloride3p5MolarKcl}, 25.0, 7.0, 0.201367},
        {{Electrode::SilverChloride3p5MolarKcl}, 50.0, 7.0, 0.180933},
        {{Electrode::SilverChloride3p5MolarKcl}, 80.0, 7.0, 0.153842},
        // Hg/HgO: E of HgO + 2H+ + 2e = Hg + H2O (0.929964, 0.925622, 0.910677 V at 10, 25, 80 C)
        // + (RT/F)·ln10·log Kw (-14.53141, -13.99475, -12.58875) - (RT/F)·ln(m·γ±) + (RT/2F)·ln a(H2O).
        // 1 M NaOH is 0.999070 mol/kg, γ± 0.66693, 0.66760, 0.64428, φ 0.94308, 0.94674, 0.93970;
        // 0.1 M NaOH 0.100137 mol/kg, γ± 0.78091, 0.77710, 0.75971; 1 M KOH 1.007899 mol/kg,
        // γ± 0.75606, 0.76385, 0.71139, φ 1.00809, 1.00730, 0.97732; 0.1 M KOH γ± 0.79275 at 25 C.
        {naoh1, 10.0, 14.0, 0.123038},
        {naoh1, 25.0, 14.0, 0.107669},
        {naoh1, 80.0, 14.0, 0.041443},
        {naoh01, 10.0, 13.0, 0.175688},
        {naoh01, 25.0, 13.0, 0.163262},
        {naoh01, 80.0, 13.0, 0.106895},
        {koh1, 10.0, 14.0, 0.119730},
        {koh1, 25.0, 14.0, 0.103951},
        {koh1, 80.0, 14.0, 0.038135},
        {koh01, 25.0, 13.0, 0.162738},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(electrodePotential(c.electrode, c.t, c.ph), c.expected, 2e-6)
            << electrodeName(c.electrode) << " at " << c.t;
    MeasuredPoint point;
    point.electrode = {Electrode::Sce};
    point.temperatureC = 80.0;
    point.eMeasured = -0.7;
    EXPECT_NEAR(point.eSheT(), -0.500599, 2e-6);
}

TEST(MeasuredPoints, PotassiumChlorideFillingsMeetPublishedValues)
{
    // γ± of KCl(aq) at 25 C (Robinson and Stokes, Electrolyte Solutions, 2nd ed. 1959,
    // appendix 8.10) against the Pitzer model of the fillings, to 0.003.
    const std::vector<std::pair<double, double>> gamma = {{0.1, 0.770}, {0.5, 0.649}, {1.0, 0.604},
                                                          {2.0, 0.573}, {3.0, 0.569}, {4.0, 0.577}};
    for (const auto& [m, expected] : gamma)
        EXPECT_NEAR(potassiumChlorideActivityCoefficient(m, 25.0), expected, 0.003) << m;

    // The values commonly quoted at 25 C, a liquid junction included where measured, V: the
    // calomel and both Ag/AgCl fillings, each to the tolerance README's electrode table gives.
    EXPECT_NEAR(electrodePotential({Electrode::Sce}, 25.0, 7.0), 0.2412, 0.0005);
    EXPECT_NEAR(electrodePotential({Electrode::SilverChlorideSaturated}, 25.0, 7.0), 0.197, 0.002);
    EXPECT_NEAR(electrodePotential({Electrode::SilverChloride3p5MolarKcl}, 25.0, 7.0), 0.205, 0.004);

    // The calomel polynomial against thermodynamics: SCE = Ag/AgCl in the same saturated KCl +
    // the e.m.f. of 2 Ag + Hg2Cl2 = 2 AgCl + 2 Hg, -ΔG/2F, which needs no chloride activity.
    // CODATA key values (Cox, Wagman and Medvedev 1989): ΔfH AgCl -127.01 and Hg2Cl2 -265.37
    // kJ/mol; S AgCl 96.25, Hg2Cl2 191.6, Ag 42.55, Hg(l) 75.90 J/(mol K). ΔCp (about 5 J/(mol K))
    // is left out: under 0.05 mV over the span. Agreement to 1.1 mV from 0 to 100 C.
    const double dH = 2.0 * -127.01e3 + 265.37e3;
    const double dS = 2.0 * 96.25 + 2.0 * 75.90 - 2.0 * 42.55 - 191.6;
    for (double t = 0.0; t <= 100.0; t += 10.0) {
        const double cell = -(dH - (t + 273.15) * dS) / (2.0 * faraday);
        EXPECT_NEAR(electrodePotential({Electrode::Sce}, t, 7.0),
                    electrodePotential({Electrode::SilverChlorideSaturated}, t, 7.0) + cell, 0.0011)
            << t;
    }
    // 3.5 mol/L is 3.93 mol/kg (CRC densities at 20 C).
    EXPECT_NEAR(potassiumChloride3p5MolarMolality(), 3.9309, 1e-4);
}

TEST(MeasuredPoints, MercuryOxideMeetsPublishedValues)
{
    // E° of HgO + H2O + 2e = Hg + 2OH- at 25 C, 0.0977 V (Bard, Parsons and Jordan, Standard
    // Potentials in Aqueous Solution, 1985), from the CODATA couple and Kw: to 0.5 mV.
    const double rtf = gasConstant * 298.15 / faraday;
    EXPECT_NEAR(mercuryOxideAcidPotential(25.0) + rtf * std::log(10.0) * waterLogK(25.0), 0.0977, 0.0005);
    // pKw 13.995 at 25 C (Bandura and Lvov 2006), to 0.002.
    EXPECT_NEAR(waterLogK(25.0), -13.995, 0.002);
    // The commonly quoted 1 M KOH electrode at 25 C, 0.098 to 0.110 V.
    const double koh = electrodePotential({Electrode::MercuryOxide, Hydroxide::Potassium, 1.0}, 25.0, 14.0);
    EXPECT_GE(koh, 0.098);
    EXPECT_LE(koh, 0.110);
    // NaOH's two Pitzer sources meet at 25 C: the temperature function is continuous there.
    const double m = hydroxideMolality(Hydroxide::Sodium, 1.0);
    EXPECT_NEAR(hydroxideActivity(Hydroxide::Sodium, m, 24.999).gamma,
                hydroxideActivity(Hydroxide::Sodium, m, 25.001).gamma, 1e-5);
    // Up to 1 mol/L a molality lies within 1 % of c/ρ(water).
    for (const Hydroxide h : {Hydroxide::Sodium, Hydroxide::Potassium})
        for (const double c : {0.01, 0.1, 1.0})
            EXPECT_NEAR(hydroxideMolality(h, c) / (c / 0.998), 1.0, 0.01) << c;
}

TEST(MeasuredPoints, PotentialsMoveToEveryScaleAtThePointsTemperature)
{
    PredominanceSystem system;
    system.temperatureC = 80.0;
    const double shift = 0.05; // G(H2)/2F, V: she lies this far below she-t
    system.gibbsHydrogen = 2.0 * faraday * shift;
    const double slope = 0.0700725, agcl = silverChlorideStandardPotential(80.0);
    const std::vector<std::pair<Scale, double>> cases = {
        {Scale::SheT, 0.3}, {Scale::She, 0.3 - shift}, {Scale::Rhe, 0.3 + slope * 4.0}, {Scale::AgCl, 0.3 - agcl}};
    for (const auto& c : cases) {
        double e = 0.0;
        ASSERT_TRUE(potentialOnScale(system, c.first, 0.3, 4.0, e));
        EXPECT_NEAR(e, c.second, 1e-6) << scaleName(c.first);
    }
    system.gibbsHydrogen.reset();
    double e = 0.0;
    EXPECT_FALSE(potentialOnScale(system, Scale::SheT, 0.3, 4.0, e));
}

// A column of the window at pH 5: A below, two pieces of B (a tile border at E = 0 between
// them), C above; D on the right only.
Level sampleLevel()
{
    const auto domain = [](const char* species, bool dissolved, std::vector<Point> polygon) {
        Domain d;
        d.species = species;
        d.dissolved = dissolved;
        d.polygon = std::move(polygon);
        return d;
    };
    Level level;
    level.domains = {
        domain("A", false, {{0, -1}, {10, -1}, {10, -0.5}, {0, -0.3}}),
        domain("B", true, {{0, -0.3}, {10, -0.5}, {10, 0}, {0, 0}}),
        domain("B", true, {{0, 0}, {10, 0}, {10, 0.6}, {0, 0.4}}),
        domain("C", true, {{0, 0.4}, {10, 0.6}, {10, 1}, {0, 1}}),
        domain("D", false, {{10, -1}, {14, -1}, {14, 1}, {10, 1}}),
    };
    return level;
}

TEST(MeasuredPoints, APointLiesInItsDomainWithTheNearestBoundary)
{
    const Level level = sampleLevel();
    const Window window{0, 14, -1, 1};
    struct Case {
        double ph, e;
        std::string species, across;
        bool boundary;
        double margin;
    };
    // At pH 5 A/B lies at -0.4 and B/C at 0.5; the tile border at 0 is no boundary.
    const std::vector<Case> cases = {
        {5, 0.01, "B", "A", true, -0.41}, {5, -0.01, "B", "A", true, -0.39}, {5, 0.2, "B", "C", true, 0.3},
        {5, -0.6, "A", "B", true, 0.2},   {5, 0.9, "C", "B", true, -0.4},    {12, 0.3, "D", "", false, 0.0},
        {5, -0.4, "A", "B", true, 0.0},
    };
    for (const Case& c : cases) {
        const PointPlace place = locatePoint(level, window, c.ph, c.e);
        ASSERT_TRUE(place.inside) << c.ph << "," << c.e;
        EXPECT_EQ(place.species, c.species) << c.ph << "," << c.e;
        EXPECT_EQ(place.hasBoundary, c.boundary) << c.ph << "," << c.e;
        EXPECT_EQ(place.across, c.across) << c.ph << "," << c.e;
        EXPECT_NEAR(place.margin, c.margin, 1e-12) << c.ph << "," << c.e;
    }
    EXPECT_TRUE(locatePoint(level, window, 5, -0.6).dissolved == false);
    EXPECT_FALSE(locatePoint(level, window, 5, 1.2).inside);
    EXPECT_FALSE(locatePoint(level, window, -0.5, 0).inside);
}

} // namespace
