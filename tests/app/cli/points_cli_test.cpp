// velmora points, run as a user runs it.
#include <gtest/gtest.h>

#include <sstream>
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

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(PointsCommand, SmallMetalPointsLieWhereTheNernstEquationPutsThem)
{
    // M(2+) + 2e = M with G(M2+) = -50 kJ/mol: E = -50000/2F + (ln10·RT/2F)·log a =
    // -0.259106 V at a = 1, -0.436585 V at a = 1e-6 (25 C, CODATA 2018 R and F). -0.6412 V
    // against SCE is -0.4 V (SCE 0.2412 V at 25 C); at 80 C SCE is 0.199401 V.
    const std::string rows = "she,25,3,-0.4,SHE\n"
                             "sce,25,3,-0.6412,SCE\n"
                             "agcl,25,3,-0.5958,Ag/AgCl sat. KCl\n"
                             "\"rhe, hot\",80,3,-0.1897826,RHE\n"
                             "sce hot,80,3,-0.599401,sce\n"
                             "deep,25,3,-1.5,SHE\n"
                             "far,25,3,2.5,SHE\n";
    const CommandOutcome r = points("Metal", rows, "", fixtures);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 8u) << r.out;
    EXPECT_EQ(out[0], "label,t_c,ph,e_map_v,domain,kind,margin_mv,boundary");
    EXPECT_EQ(out[1], "she,25,3,-0.4000,M(2+),dissolved,-36.6,2e + M(2+) = M");
    EXPECT_EQ(out[2], "sce,25,3,-0.4000,M(2+),dissolved,-36.6,2e + M(2+) = M");
    // Ag/AgCl in saturated KCl is 0.195800 V at 25 C.
    EXPECT_EQ(out[3], "agcl,25,3,-0.4000,M(2+),dissolved,-36.6,2e + M(2+) = M");
    // Both hot points are -0.4 V on the hydrogen electrode at 80 C (RHE: 3 × 0.0700725 V).
    EXPECT_EQ(out[4].substr(out[4].find(",80,")), out[5].substr(out[5].find(",80,")));
    EXPECT_EQ(out[4].rfind("\"rhe, hot\",80,3,-0.4000,", 0), 0u) << out[4];
    EXPECT_EQ(out[6], "deep,25,3,-1.5000,M,solid,1063.4,2e + M(2+) = M");
    EXPECT_EQ(out[7], "far,25,3,2.5000,outside the map,,,");

    const CommandOutcome unit = points("Metal", rows, "--log-activity 0 --scale rhe", fixtures);
    ASSERT_EQ(unit.status, 0) << unit.err;
    // On rhe at pH 3 both the point and the boundary move up by 3 × 0.0591593 V.
    EXPECT_EQ(lines(unit.out)[1], "she,25,3,-0.2225,M,solid,140.9,2e + M(2+) = M");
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
        const std::vector<std::string> out = lines(r.out);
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
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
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
    const std::vector<std::string> out = lines(r.out);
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
    EXPECT_EQ(lines(s.out)[1].rfind("mid,25,7,-0.5000,FeS", 0), 0u) << s.out;
    // Written with the sulfur basis species in force there, balanced in S, H and charge by hand.
    EXPECT_EQ(lines(s.out)[1].substr(lines(s.out)[1].rfind(',') + 1), "2e + FeS2 + H(+) = FeS + HS(-)") << s.out;
    EXPECT_EQ(s.err, "");
    // Chromium has no file with sulfur: the points are read all the same, and that is said.
    const CommandOutcome cr = points("Chromium", "mid,25,7,-0.5,SHE\n", "--condition dry --ligand S:-3", shipped);
    ASSERT_EQ(cr.status, 0) << cr.err;
    EXPECT_NE(cr.err.find("velmora: note: "), std::string::npos) << cr.err;
    EXPECT_NE(cr.err.find("Cr_S_SPE.CSV"), std::string::npos) << cr.err;
    // --temperature reads every point on one map.
    const CommandOutcome one = points("Iron", rows, "--condition wet --temperature 25", shipped);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(lines(one.out)[3].substr(lines(one.out)[3].find(",0.3")),
              lines(one.out)[4].substr(lines(one.out)[4].find(",0.3")));
}

} // namespace
