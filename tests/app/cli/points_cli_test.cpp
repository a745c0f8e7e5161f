// velmora points, run as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/command_line.h"
#include "tests/support/test_folder.h"

namespace {

const std::string shipped = VELMORA_SHIPPED_DATA;
const std::string fixtures = std::string(VELMORA_CLI_FIXTURES) + "/data";

CommandOutcome points(const std::string& element, const std::string& rows, const std::string& options,
                      const std::string& data, std::string* file = nullptr)
{
    const std::filesystem::path path = freshTestFolder("points") / "log.csv";
    writeWholeFile(path, "label,t_c,ph,e_v,electrode\n" + rows);
    if (file)
        *file = path.string();
    return runCommand(VELMORA_BINARY,
                      "points " + element + " '" + path.string() + "' " + options + " --data '" + data + "'");
}

TEST(PointsCommand, SmallMetalPointsLieWhereTheNernstEquationPutsThem)
{
    // M(2+) + 2e = M with G(M2+) = -50 kJ/mol: E = -50000/2F + (ln10·RT/2F)·log a =
    // -0.259106 V at a = 1, -0.436585 V at a = 1e-6 (25 C, CODATA 2018 R and F). -0.6412 V
    // against SCE is -0.4 V (SCE 0.2412 V at 25 C); at 80 C SCE is 0.199401 V.
    const std::string rows = "she,25,3,-0.4,SHE\n"
                             "sce,25,3,-0.6412,SCE\n"
                             "agcl,25,3,-0.5958,Ag/AgCl sat. KCl\n"
                             "hgo,25,3,-0.507669,Hg/HgO 1 M NaOH\n"
                             "\"rhe, hot\",80,3,-0.1897826,RHE\n"
                             "sce hot,80,3,-0.599401,sce\n"
                             "deep,25,3,-1.5,SHE\n"
                             "far,25,3,2.5,SHE\n";
    const CommandOutcome r = points("Metal", rows, "", fixtures);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = outputLines(r.out);
    ASSERT_EQ(out.size(), 9u) << r.out;
    EXPECT_EQ(out[0], "label,t_c,ph,e_map_v,domain,kind,margin_mv,boundary");
    EXPECT_EQ(out[1], "she,25,3,-0.4000,M(2+),dissolved,-36.6,2e + M(2+) = M");
    EXPECT_EQ(out[2], "sce,25,3,-0.4000,M(2+),dissolved,-36.6,2e + M(2+) = M");
    // Ag/AgCl in saturated KCl is 0.195800 V at 25 C, Hg/HgO in 1 M NaOH 0.107669 V.
    EXPECT_EQ(out[3], "agcl,25,3,-0.4000,M(2+),dissolved,-36.6,2e + M(2+) = M");
    EXPECT_EQ(out[4], "hgo,25,3,-0.4000,M(2+),dissolved,-36.6,2e + M(2+) = M");
    // Both hot points are -0.4 V on the hydrogen electrode at 80 C (RHE: 3 × 0.0700725 V).
    EXPECT_EQ(out[5].substr(out[5].find(",80,")), out[6].substr(out[6].find(",80,")));
    EXPECT_EQ(out[5].rfind("\"rhe, hot\",80,3,-0.4000,", 0), 0u) << out[5];
    EXPECT_EQ(out[7], "deep,25,3,-1.5000,M,solid,1063.4,2e + M(2+) = M");
    EXPECT_EQ(out[8], "far,25,3,2.5000,outside the map,,,");

    const CommandOutcome unit = points("Metal", rows, "--log-activity 0 --scale rhe", fixtures);
    ASSERT_EQ(unit.status, 0) << unit.err;
    // On rhe at pH 3 both the point and the boundary move up by 3 × 0.0591593 V.
    EXPECT_EQ(outputLines(unit.out)[1], "she,25,3,-0.2225,M,solid,140.9,2e + M(2+) = M");
}

// At pH 3 the metal corrodes above E = -0.259106 V + (ln10·RT/2F)·C, the Nernst potential of
// M(2+) at the criterion: -0.436585 V at the default 10^-6, -0.377425 V at 10^-4, -0.466165 V
// at 10^-7. At pH 9 MO dissolves as HMO2(-) to log m = (G(MO) + G(H2O) - G(HMO2-))/(ln10·RT)
// + pH = -6.27: passive at 10^-6, not at 10^-7.
TEST(PointsCommand, CorrosionPutsTheKindOnEitherSideOfTheCriterionsNernstPotential)
{
    const std::string rows = "a,25,3,-0.4,SHE\nb,25,3,-0.44,SHE\nc,25,9,-0.37,SHE\n";
    const struct {
        std::string option;
        std::vector<std::string> kinds;
    } cases[] = {{"--corrosion", {"corrosion", "immunity", "passivation"}},
                 {"--corrosion=-4", {"immunity", "immunity", "passivation"}},
                 {"--corrosion -7", {"corrosion", "corrosion", "corrosion"}}};
    for (const auto& c : cases) {
        const CommandOutcome r = points("Metal", rows, c.option, fixtures);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> out = outputLines(r.out);
        ASSERT_EQ(out.size(), 4u) << r.out;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NE(out[k + 1].find("," + c.kinds[k] + ","), std::string::npos) << c.option << ": " << out[k + 1];
    }
    const CommandOutcome bad = points("Metal", rows, "--corrosion=high", fixtures);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("--corrosion wants"), std::string::npos) << bad.err;
}

TEST(PointsCommand, AMalformedRowPrintsNothingAndNamesFileAndLine)
{
    std::string file;
    const CommandOutcome r = points("Metal", "good,25,3,-0.4,SHE\nbad,25,3,-0.4,Ag/AgCl\n", "", fixtures, &file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("velmora: " + file + ":3: the electrode \"Ag/AgCl\"", 0), 0u) << r.err;
    EXPECT_EQ(outputLines(r.err).size(), 1u) << r.err;
    const CommandOutcome missing =
        runCommand(VELMORA_BINARY, "points Metal /nonexistent/log.csv --data '" + fixtures + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
}

TEST(PointsCommand, ShippedIronAtTwoTemperaturesAndWithSulfur)
{
    const std::string rows = "corroding,25,5,-0.3,SHE\n"
                             "immune,25,7,-1.0,SHE\n"
                             "passive,25,10,0.3,SHE\n"
                             "passive hot,80,10,0.3,SHE\n";
    const CommandOutcome r = points("Iron", rows, "--condition wet", shipped);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = outputLines(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out;
    EXPECT_EQ(out[1].rfind("corroding,25,5,-0.3000,Fe(2+),dissolved,-", 0), 0u) << out[1];
    // The boundary column names the reaction across, as the map's hover writes it.
    EXPECT_EQ(out[1].substr(out[1].rfind(',') + 1), "2e + Fe(2+) = Fe") << out[1];
    EXPECT_EQ(out[2].rfind("immune,25,7,-1.0000,Fe,solid,", 0), 0u) << out[2];
    EXPECT_NE(out[3].find(",solid,"), std::string::npos) << out[3];
    // Each point is read on the map of its own temperature: at 80 C the same pH and potential
    // lie elsewhere.
    EXPECT_NE(out[3].substr(out[3].find(",0.3")), out[4].substr(out[4].find(",0.3"))) << r.out;

    // With sulfur the reduced iron of the log is a sulfide, not the metal.
    const CommandOutcome s = points("Iron", "mid,25,7,-0.5,SHE\n", "--condition wet --ligand S:-3", shipped);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(outputLines(s.out)[1].rfind("mid,25,7,-0.5000,FeS", 0), 0u) << s.out;
    // Written with the sulfur basis species in force there, balanced in S, H and charge by hand.
    EXPECT_EQ(outputLines(s.out)[1].substr(outputLines(s.out)[1].rfind(',') + 1), "2e + FeS2 + H(+) = FeS + HS(-)")
        << s.out;
    EXPECT_EQ(s.err, "");
    // Chromium has no file with sulfur: the points are read all the same, and that is said.
    const CommandOutcome cr = points("Chromium", "mid,25,7,-0.5,SHE\n", "--condition dry --ligand S:-3", shipped);
    ASSERT_EQ(cr.status, 0) << cr.err;
    EXPECT_NE(cr.err.find("velmora: note: "), std::string::npos) << cr.err;
    EXPECT_NE(cr.err.find("Cr_S_SPE.CSV"), std::string::npos) << cr.err;
    // --temperature reads every point on one map.
    const CommandOutcome one = points("Iron", rows, "--condition wet --temperature 25", shipped);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(outputLines(one.out)[3].substr(outputLines(one.out)[3].find(",0.3")),
              outputLines(one.out)[4].substr(outputLines(one.out)[4].find(",0.3")));
}

} // namespace

namespace {

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace

// Under --corrosion the domain, margin and boundary describe the corrosion map of dry iron at
// 25 C (10^-6 mol/kg), each border placed by hand from the shipped Gibbs energies (FeSPE.CSV;
// CODATA 2018 R and F, RT ln10/F = 0.0591597 V) and the total S of the nine dissolved species:
// - Fe/Fe(2+) at 10^-6: E = G(Fe2+)/2F - 3(0.0591597) = -0.474189 - 0.177479 = -0.651668 V;
// - Fe2O3/Fe(2+): E = 0.772923 - 0.177479 pH - 0.0591597 log m(Fe2+); at pH 4, 0.417977 V;
//   at pH 7 FeOH(+) holds 10^(7 - 9.315) of the iron, so log m(Fe2+) = -6.0021: -0.114341 V;
// - Fe3O4/Fe2O3 (solid to solid): E = 0.159812 - 0.0591597 pH, -0.431785 V at pH 10;
// - Fe/HFeO2(-) at pH 14: E = 0.389742 - 0.0887396 pH - 0.177479 = -1.030091 V;
// - above Fe at pH 10, S = m(FeOH+) + m(HFeO2-) + m(Fe(OH)2) + m(Fe2+) reaches 10^-6 at
//   -0.684057 V, below the Fe/Fe3O4 line (-0.677): the metal corrodes in a sliver there;
// - at pH 12 Fe3O4 gives way to HFeO2(-) below at -0.624889 V and to Fe2O3 above at -0.550100 V.
TEST(PointsCommand, UnderCorrosionTheMarginIsToTheCorrosionMapsNearestBorder)
{
    const struct {
        const char* row;
        const char* domain;
        const char* kind;
        double marginMv;
        const char* boundary;
    } cases[] = {
        {"a,25,4,-0.6,SHE", "Fe(2+)", "corrosion", -51.668, "2e + Fe(2+) = Fe"},
        {"b,25,4,0,SHE", "Fe(2+)", "corrosion", 417.977, "2e + Fe2O3 + 6H(+) = 2Fe(2+) + 3H2O"},
        {"c,25,7,0.3,SHE", "Fe2O3", "passivation", -414.341, "2e + Fe2O3 + 6H(+) = 2Fe(2+) + 3H2O"},
        {"d,25,10,-0.5,SHE", "Fe3O4", "passivation", 68.215, "2e + 3Fe2O3 + 2H(+) = 2Fe3O4 + H2O"},
        {"e,25,10,-0.7,SHE", "Fe", "immunity", 15.943, "2e + HFeO2(-) + 3H(+) = Fe + 2H2O"},
        {"f,25,14,-0.9,SHE", "HFeO2(-)", "corrosion", -130.091, "2e + HFeO2(-) + 3H(+) = Fe + 2H2O"},
        {"g,25,12,-0.6,SHE", "Fe3O4", "passivation", -24.889, "2e + Fe3O4 + 2H2O = 3HFeO2(-) + H(+)"},
    };
    std::string rows;
    for (const auto& c : cases)
        rows += std::string(c.row) + "\n";
    rows += "far,25,7,2.5,SHE\n";
    for (const char* scale : {"she-t", "rhe"}) {
        // Point and borders move together from one scale to another: the margins stay.
        const CommandOutcome r =
            points("Iron", rows, std::string("--condition dry --corrosion --scale ") + scale, shipped);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> out = outputLines(r.out);
        ASSERT_EQ(out.size(), std::size(cases) + 2) << r.out;
        EXPECT_EQ(out[0], "label,t_c,ph,e_map_v,domain,kind,margin_mv,boundary");
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const std::vector<std::string> f = fields(out[k + 1]);
            ASSERT_EQ(f.size(), 8u) << out[k + 1];
            EXPECT_EQ(f[4], cases[k].domain) << out[k + 1];
            EXPECT_EQ(f[5], cases[k].kind) << out[k + 1];
            EXPECT_NEAR(std::stod(f[6]), cases[k].marginMv, 0.06) << scale << ": " << out[k + 1];
            EXPECT_EQ(f[7], cases[k].boundary) << out[k + 1];
        }
        EXPECT_EQ(out.back().substr(out.back().find(",outside")), ",outside the map,,,") << out.back();
    }
    // Without --corrosion the same point is read on the predominance map: Fe3O4 borders Fe there.
    const CommandOutcome plain = points("Iron", "e,25,10,-0.7,SHE\n", "--condition dry", shipped);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(outputLines(plain.out)[1], "e,25,10,-0.7000,Fe,solid,22.6,8e + Fe3O4 + 8H(+) = 3Fe + 4H2O");
}
