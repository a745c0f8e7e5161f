// The predominance command with ligands, run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/command_line.h"
#include "tests/support/test_folder.h"

namespace {

using Outcome = CommandOutcome;

const std::string shipped = VELMORA_SHIPPED_DATA;

Outcome velmora(const std::string& arguments)
{
    return runCommand(VELMORA_BINARY, arguments + " --data '" + shipped + "'");
}

nlohmann::json parsed(const Outcome& r)
{
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json{};
}

TEST(SystemsCommand, IronWithSulfurAndCarbonListsTilesPiecesAndTheSpeciesUsed)
{
    const std::string run = "predominance Iron --condition dry --grid 5 --log-activity -6 --json -";
    const nlohmann::json doc = parsed(velmora(run + " --ligand S:-3 --ligand Carbon:-2"));
    const auto& system = doc["system"];
    EXPECT_EQ(system["metal"], "Fe");
    ASSERT_EQ(system["ligands"].size(), 2u);
    // Catalogue order, whatever the order of the arguments.
    EXPECT_EQ(system["ligands"][0]["symbol"], "C");
    EXPECT_EQ(system["ligands"][1]["name"], "Sulfur");
    EXPECT_EQ(system["ligands"][1]["log_total"], -3.0);
    EXPECT_EQ(system["activity_model"], "ideal");
    double window = 18.0 * 3.6, tiles = 0.0, pieces = 0.0;
    for (const auto& tile : system["ligands"][1]["tiles"]) {
        double twice = 0.0;
        const auto& p = tile["polygon"];
        for (std::size_t k = 0; k < p.size(); ++k) {
            const auto& a = p[k];
            const auto& b = p[(k + 1) % p.size()];
            twice += a[0].get<double>() * b[1].get<double>() - b[0].get<double>() * a[1].get<double>();
        }
        tiles += twice / 2;
    }
    EXPECT_NEAR(tiles, window, 1e-9 * window);
    bool pyrite = false;
    for (const auto& d : doc["levels"][0]["domains"]) {
        pieces += d["area"].get<double>();
        ASSERT_TRUE(d.contains("basis"));
        EXPECT_EQ(d["basis"].size(), 2u);
        pyrite = pyrite || d["species"] == "FeS2";
    }
    EXPECT_NEAR(pieces, window, 1e-9 * window);
    EXPECT_TRUE(pyrite);
    std::vector<std::string> names;
    for (const auto& s : doc["species"])
        names.push_back(s["name"]);
    for (const char* name : {"Fe", "FeCO3", "FeS2", "HS(-)", "CO3(2-)", "H2O", "H2", "O2"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The same run with the arguments the other way round is the same document.
    EXPECT_EQ(velmora(run + " --ligand C:-2 --ligand Sulfur:-3").out,
              velmora(run + " --ligand S:-3 --ligand C:-2").out);
}

TEST(SystemsCommand, WithoutLigandsTheDocumentGainsOnlyTheSystemAndItsSpecies)
{
    const nlohmann::json doc = parsed(velmora("predominance Zinc --grid 3 --json -"));
    EXPECT_TRUE(doc["system"]["ligands"].empty());
    EXPECT_EQ(doc["system"]["ionic_strength"], 0.0);
    EXPECT_FALSE(doc["species"].empty());
    for (const auto& d : doc["levels"][0]["domains"])
        EXPECT_FALSE(d.contains("basis"));
}

// Chromium has no file with sulfur: the run stands, and says so once on stderr and in the JSON.
TEST(SystemsCommand, AMissingPairFileIsNotedNotSilent)
{
    const Outcome r = velmora("predominance Chromium --condition dry --grid 3 --ligand S:-3 --json -");
    const nlohmann::json doc = parsed(r);
    ASSERT_EQ(doc["system"]["notes"].size(), 1u);
    const std::string note = doc["system"]["notes"][0];
    EXPECT_NE(note.find("Cr_S_SPE.CSV"), std::string::npos) << note;
    EXPECT_EQ(r.err, "velmora: note: " + note + "\n");
    const Outcome paired = velmora("predominance Iron --condition dry --grid 3 --ligand S:-3 --json -");
    EXPECT_FALSE(parsed(paired)["system"].contains("notes"));
    EXPECT_EQ(paired.err, "");
}

TEST(SystemsCommand, WithoutLeavesASpeciesOut)
{
    const std::string run = "predominance Iron --condition dry --grid 3 --ligand S:-3 --json -";
    const auto hasPyrite = [](const nlohmann::json& doc) {
        for (const auto& level : doc["levels"])
            for (const auto& d : level["domains"])
                if (d["species"] == "FeS2")
                    return true;
        return false;
    };
    EXPECT_TRUE(hasPyrite(parsed(velmora(run))));
    const nlohmann::json metastable = parsed(velmora(run + " --without FeS2"));
    EXPECT_FALSE(hasPyrite(metastable));
    for (const auto& s : metastable["species"])
        EXPECT_NE(s["name"], "FeS2");
}

TEST(SystemsCommand, RefusesWhatItCannotRunWithOneLine)
{
    const struct {
        std::string arguments, message;
    } cases[] = {
        {"--ligand Zinc:-3", "no ligand element"},
        {"--ligand S", "L:LOGTOTAL"},
        {"--ligand S:x", "L:LOGTOTAL"},
        {"--ligand Cl:-1,S:-2", "one ligand per --ligand"},
        {"--ligand S:-3 --ligand Sulfur:-2", "twice"},
        {"--ligand S:-3 --without Nothing", "\"Nothing\""},
        {"--json - --svg -", "at most one output"},
        {"--ionic-strength 1.5", "up to I = 1.0"},
        {"--ionic-strength 0.6 --activity-model davies", "up to I = 0.5"},
        {"--activity-model davies", "needs --ionic-strength"},
        {"--corrosion=often", "--corrosion wants"},
    };
    for (const auto& c : cases) {
        const Outcome r = velmora("predominance Iron --condition dry --grid 3 " + c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
}

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A metal with ligands is drawn as a system (tiles, merged pieces, the system in the title),
// in every picture format and to standard output, and not as the metal alone; with
// --solubility its contours and with --points the measurements are drawn over it.
TEST(SystemsCommand, PicturesOfAMetalWithLigandsAreDrawn)
{
    const std::filesystem::path folder = freshTestFolder("velmora-systems-pictures");
    const struct {
        std::string metal, ligand, output, magic;
    } cases[] = {
        {"Iron --condition wet", "S:-3", "--png", "\x89PNG"},
        {"Copper", "Cl:-1", "--svg", "<?xml"},
        {"Zinc", "S:-3", "--pdf", "%PDF"},
        {"Silver", "Cl:-2", "--png", "\x89PNG"},
        {"Cobalt --condition wet", "Cl:-3", "--svg", "<?xml"},
        {"Lead", "C:-3", "--png", "\x89PNG"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path picture = folder / ("map" + c.output.substr(1));
        const std::string run = "predominance " + c.metal + " " + c.output + " '" + picture.string() + "'";
        const Outcome drawn = velmora(run + " --ligand " + c.ligand);
        ASSERT_EQ(drawn.status, 0) << run << ": " << drawn.err;
        const std::string system = contents(picture);
        EXPECT_EQ(system.rfind(c.magic, 0), 0u) << run;
        const Outcome standardOutput = velmora("predominance " + c.metal + " " + c.output + " - --ligand " + c.ligand);
        EXPECT_EQ(standardOutput.status, 0) << run << ": " << standardOutput.err;
        EXPECT_EQ(standardOutput.out.rfind(c.magic, 0), 0u) << run;
        ASSERT_EQ(velmora(run).status, 0) << run;
        EXPECT_NE(contents(picture), system) << run << ": the ligand changed nothing in the picture";
    }

    const std::filesystem::path svg = folder / "copper.svg", log = folder / "log.csv";
    std::ofstream(log) << "label,t_c,ph,e_v,electrode\nprobe A,25,8.1,-0.25,SCE\nprobe B,80,8,-0.4,SHE\n";
    const std::string copper = "predominance Copper --ligand Cl:-1 --svg '" + svg.string() + "'";
    ASSERT_EQ(velmora(copper).status, 0);
    const std::string plain = contents(svg);
    ASSERT_EQ(velmora(copper + " --solubility --points '" + log.string() + "'").status, 0);
    const std::string overlaid = contents(svg);
    for (const char* text : {">probe A</text>", ">probe B</text>", "log S"})
        EXPECT_NE(overlaid.find(text), std::string::npos) << text;
    EXPECT_EQ(plain.find(">probe A</text>"), std::string::npos);

    // --view corrosion draws the corrosion map, at --corrosion's criterion (10^-6 without it).
    const std::string iron = "predominance Iron --condition wet --svg '" + svg.string() + "'";
    ASSERT_EQ(velmora(iron).status, 0);
    const std::string map = contents(svg);
    ASSERT_EQ(velmora(iron + " --view corrosion").status, 0);
    const std::string corrosion = contents(svg);
    ASSERT_EQ(velmora(iron + " --view corrosion --corrosion=-6").status, 0);
    EXPECT_EQ(contents(svg), corrosion);
    ASSERT_EQ(velmora(iron + " --view corrosion --corrosion=-4 --ligand S:-3").status, 0);
    const std::string sulfur = contents(svg);
    for (const std::string* drawn : {&corrosion, &sulfur})
        for (const char* text : {">immunity</text>", ">corrosion</text>"})
            EXPECT_NE(drawn->find(text), std::string::npos) << text;
    EXPECT_EQ(map.find(">immunity</text>"), std::string::npos);
    EXPECT_NE(corrosion, sulfur);
}

// What the pictures cannot draw is refused with one line before any work, and no file is left.
TEST(SystemsCommand, PictureOptionsThatCannotBeDrawnAreRefusedWhole)
{
    const std::filesystem::path folder = freshTestFolder("velmora-systems-picture-refusals");
    const std::filesystem::path png = folder / "map.png", bad = folder / "bad.csv", good = folder / "good.csv";
    std::ofstream(bad) << "label,t_c,ph,e_v,electrode\nok,25,7,0.1,SHE\nhot,300,7,0.1,SHE\n";
    std::ofstream(good) << "label,t_c,ph,e_v,electrode\nok,25,7,0.1,SHE\n";
    const std::string out = " --png '" + png.string() + "'";
    const struct {
        std::string arguments, message;
    } cases[] = {
        {"predominance Copper --view corrosion --json -", "--view chooses"},
        {"predominance Copper --points '" + bad.string() + "'" + out, "bad.csv:3"},
        {"predominance Copper --points '" + good.string() + "' --json -", "--points draws"},
        {"predominance Copper --points '" + (folder / "none.csv").string() + "'" + out, "none.csv"},
    };
    for (const auto& c : cases) {
        const Outcome r = velmora(c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.arguments;
    }
}

TEST(SystemsCommand, SolubilityAddsItsGridAndAContourPerLevel)
{
    const std::string run = "predominance Iron --condition dry --grid 7 --log-activity -2,-6 --json -";
    const nlohmann::json doc = parsed(velmora(run + " --ligand S:-3 --solubility"));
    const auto& s = doc["solubility"];
    ASSERT_EQ(s["grid"].size(), 7u);
    EXPECT_EQ(s["grid"][3].size(), 7u);
    ASSERT_EQ(s["contours"].size(), 2u);
    EXPECT_EQ(s["contours"][1]["log_s"], -6.0);
    EXPECT_FALSE(s["contours"][1]["lines"].empty());
    EXPECT_FALSE(parsed(velmora(run)).contains("solubility"));
}

double ringArea(const nlohmann::json& ring)
{
    double twice = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const auto& a = ring[k];
        const auto& b = ring[(k + 1) % ring.size()];
        twice += a[0].get<double>() * b[1].get<double>() - b[0].get<double>() * a[1].get<double>();
    }
    return twice / 2;
}

// With and without ligands: the regions (outer rings less their holes) tile the window, a
// corrosion region names no solid, and the criterion is the one asked for.
TEST(SystemsCommand, CorrosionListsRegionsThatTileTheWindow)
{
    const std::string run = "predominance Iron --condition dry --grid 3 --json -";
    const double window = 18.0 * 3.6;
    for (const std::string options : {" --corrosion", " --corrosion=-4 --ligand S:-3 --ligand C:-2"}) {
        const nlohmann::json doc = parsed(velmora(run + options));
        const auto& corrosion = doc["corrosion"];
        EXPECT_EQ(corrosion["criterion"], options == " --corrosion" ? -6.0 : -4.0) << options;
        double area = 0.0;
        std::set<std::string> kinds;
        for (const auto& region : corrosion["regions"]) {
            const std::string kind = region["kind"];
            kinds.insert(kind);
            EXPECT_EQ(region["solid"].is_null(), kind == "corrosion") << options;
            area += ringArea(region["outer"]);
            for (const auto& hole : region["holes"])
                area += ringArea(hole);
        }
        EXPECT_NEAR(area, window, 1e-9 * window) << options;
        EXPECT_EQ(kinds, (std::set<std::string>{"corrosion", "immunity", "passivation"})) << options;
        EXPECT_FALSE(doc.contains("solubility"));
    }
    // Asked without ligands, the solubility is there too.
    const nlohmann::json both = parsed(velmora(run + " --solubility --corrosion"));
    EXPECT_EQ(both["solubility"]["grid"].size(), 3u);
    EXPECT_FALSE(both["corrosion"]["regions"].empty());
}

// An equation file's records as (left, right) line pairs.
std::vector<std::pair<std::string, std::string>> records(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(text);
    std::string header, left, right;
    std::getline(in, header);
    while (std::getline(in, left) && std::getline(in, right))
        out.emplace_back(left, right);
    EXPECT_EQ(std::to_string(out.size()), header.substr(0, header.find(',')));
    return out;
}

std::set<std::string> speciesOf(const std::pair<std::string, std::string>& record)
{
    std::set<std::string> names;
    for (const std::string* line : {&record.first, &record.second}) {
        std::istringstream fields(*line);
        std::string field;
        for (int k = 0; std::getline(fields, field, ','); ++k)
            if (k % 2 == 0 && k > 0 && field != "0")
                names.insert(field);
    }
    return names;
}

TEST(SystemsCommand, EquationsWithALigandKeepTheMetalsOwnAndAddTheSystems)
{
    const std::string run = "equations Iron --condition dry";
    const Outcome plain = velmora(run);
    const Outcome sulfur = velmora(run + " --ligand S:-3");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(sulfur.status, 0) << sulfur.err;
    // The metal's own equations stand among the system's as they are, in their order.
    const auto own = records(plain.out);
    std::set<std::string> ownSpecies;
    for (const auto& r : own)
        for (const std::string& name : speciesOf(r))
            ownSpecies.insert(name);
    std::vector<std::pair<std::string, std::string>> metalOnly;
    for (const auto& r : records(sulfur.out)) {
        const std::set<std::string> names = speciesOf(r);
        if (std::includes(ownSpecies.begin(), ownSpecies.end(), names.begin(), names.end()))
            metalOnly.push_back(r);
    }
    EXPECT_EQ(metalOnly, own);
    // Fe(2+) + 2SO4(2-) + 16H(+) + 14e = FeS2 + 8H2O.
    EXPECT_NE(sulfur.out.find("14,1,Fe(2+),2,SO4(2-),16,H(+)\n0,1,FeS2,8,H2O,0,0\n"), std::string::npos);
    // With carbon too, a sulfide against a carbonate needs two basis species and often a
    // fourth term: such a reaction is a note on stderr, and standard output stays a file.
    const Outcome both = velmora(run + " --ligand S:-3 --ligand C:-2");
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_FALSE(records(both.out).empty());
    ASSERT_FALSE(both.err.empty());
    std::istringstream notes(both.err);
    for (std::string line; std::getline(notes, line);)
        EXPECT_NE(line.find("needs more than three terms on a side; not written"), std::string::npos) << line;
}

// A pair file's row that is no formula, or that holds an element of no system (a typo such
// as CuCI(+), read as Cu, C and I), would drop its species silently; check names its line.
// A species of two ligands, such as Pb2(CO3)Cl2, is no such row.
TEST(SystemsCommand, CheckWithALigandNotesPairRowsThatTakeNoPart)
{
    const struct {
        std::string name, note;
    } cases[] = {{"CuCI(+)", "CuCI(+) holds I, which no system of this file has"},
                 {"NaCl(aq)", "NaCl(aq) holds Na, which no system of this file has"},
                 {"Cu0Cl(+)", "\"Cu0Cl(+)\" is no formula"}};
    for (const auto& c : cases) {
        const std::filesystem::path dir = freshTestFolder("velmora");
        std::filesystem::copy(shipped, dir / "data", std::filesystem::copy_options::recursive);
        const std::filesystem::path pair = dir / "data" / "Cu_Cl_SPE.CSV";
        std::ifstream in(pair, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::size_t row = text.find("\nCuCl(+),");
        ASSERT_NE(row, std::string::npos);
        text.replace(row + 1, 7, c.name);
        std::ofstream(pair, std::ios::binary) << text;
        const Outcome r =
            runCommand(VELMORA_BINARY, "check Copper --ligand Cl:-1 --data '" + (dir / "data").string() + "'");
        std::filesystem::remove_all(dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Cu_Cl_SPE.CSV:5: note: " + c.note), std::string::npos) << r.out;
    }
    const Outcome lead = velmora("check Lead --ligand Cl:-1 --ligand C:-2");
    EXPECT_EQ(lead.out.find("takes part in no"), std::string::npos) << lead.out;
}

TEST(SystemsCommand, CheckWithALigandNotesThePairSpeciesBordersWithoutAnEquation)
{
    const Outcome plain = velmora("check Iron --condition dry");
    const Outcome sulfur = velmora("check Iron --condition dry --ligand S:-3");
    ASSERT_EQ(sulfur.status, 0) << sulfur.err;
    EXPECT_EQ(sulfur.out.rfind(plain.out, 0), 0u) << sulfur.out;
    EXPECT_NE(sulfur.out.find("Feeqdry.csv:1: note: no equation between Fe2O3 and FeS2, which border each other at "
                              "10^0, 25 °C, dry, S 10^-3 as SO4(2-)"),
              std::string::npos)
        << sulfur.out;
    const struct {
        std::string arguments, message;
    } refused[] = {{"check --ligand S:-3", "need an ELEMENT"},
                   {"check Sulfur --ligand S:-3", "no metal"},
                   {"equations Zinc --ligand Zinc:-3", "no ligand element"}};
    for (const auto& c : refused) {
        const Outcome r = velmora(c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

TEST(SystemsCommand, JsonToADashGoesToStandardOutputAndMakesNoFile)
{
    const std::filesystem::path folder = freshTestFolder("velmora-systems-dash");
    const Outcome r = runCommand(VELMORA_BINARY, "predominance Zinc --grid 3 --json - --data '" + shipped + "'",
                                 "cd '" + folder.string() + "' &&");
    EXPECT_NO_THROW((void)parsed(r));
    EXPECT_FALSE(std::filesystem::exists(folder / "-"));
}

} // namespace

namespace {

// Element names and symbols in any case, on the element and on --ligand alike, where only one
// catalogue entry reads so.
TEST(SystemsCommand, ElementsAndLigandsAreFoundWhateverTheirCase)
{
    const struct {
        std::string element, ligand;
        std::string metal, symbol;
    } spellings[] = {
        {"Iron", "Cl:-1", "Fe", "Cl"},       {"Iron", "cl:-1", "Fe", "Cl"}, {"Iron", "CL:-1", "Fe", "Cl"},
        {"Iron", "chlorine:-1", "Fe", "Cl"}, {"fe", "s:-3", "Fe", "S"},     {"FE", "c:-2", "Fe", "C"},
        {"iron", "SULFUR:-3", "Fe", "S"},    {"cu", "cL:-1", "Cu", "Cl"},   {"hG", "s:-3", "Hg", "S"},
    };
    for (const auto& c : spellings) {
        const std::string run = "predominance " + c.element + " --grid 3 --json - --ligand " + c.ligand
                                + (c.metal == "Fe" ? " --condition dry" : "");
        const nlohmann::json doc = parsed(velmora(run));
        ASSERT_TRUE(doc.contains("system")) << run;
        EXPECT_EQ(doc["system"]["metal"], c.metal) << run;
        ASSERT_EQ(doc["system"]["ligands"].size(), 1u) << run;
        EXPECT_EQ(doc["system"]["ligands"][0]["symbol"], c.symbol) << run;
    }
    const Outcome unknown = velmora("predominance Iron --condition dry --grid 3 --ligand xx:-1");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("unknown element \"xx\""), std::string::npos) << unknown.err;

    // Two symbols that differ only in case: the lower-case spelling is refused, each exact one is found.
    const std::filesystem::path data = freshTestFolder("ambiguous-symbols");
    writeWholeFile(data / "species.csv", "2,,\nFirst,Ab,3\nSecond,AB,3\n");
    const Outcome ambiguous =
        runCommand(VELMORA_BINARY, "predominance ab --grid 3 --json - --data '" + data.string() + "'");
    EXPECT_EQ(ambiguous.status, 1);
    EXPECT_NE(ambiguous.err.find("\"ab\" is ambiguous (Ab, AB)"), std::string::npos) << ambiguous.err;
    const Outcome exact =
        runCommand(VELMORA_BINARY, "predominance AB --grid 3 --json - --data '" + data.string() + "'");
    EXPECT_NE(exact.err.find("\"Second\""), std::string::npos) << exact.err;
    // The classic subcommands read the element by the same rule.
    const Outcome classic = velmora("reactions fe --condition dry");
    EXPECT_EQ(classic.status, 0) << classic.err;
    EXPECT_EQ(classic.out, velmora("reactions Iron --condition dry").out);
    EXPECT_NE(classic.out, "");
}

} // namespace
