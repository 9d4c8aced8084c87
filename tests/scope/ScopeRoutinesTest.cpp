/*
 * Runs the scope routines against a simulated bench and checks the bus calls they make, in order
 * and in simulated time. ScopeBench builds a bench with one scope at address 1, opens its handle,
 * clears the trace, and reads the trace back either as (time, data) pairs of one call or as a
 * "call data" sequence. The tests cover the model table, identification and firmware parsing,
 * reset and factory initialisation with their timeout changes, and WaitOpc's handling of late
 * answers, failed sends and bad arguments. Message boxes, information texts and busy-pointer
 * changes are read from the fixture's operator record.
 */
#include "scope/ScopeRoutines.h"
#include "bus/GpibSupport.h"
#include "core/ProgramEnd.h"
#include "scope/ScopeModels.h"
#include "sim/SimScope.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace korvane;
using korvane::testing::SimBenchFixture;

namespace {

// A bench with only the scope at address 1, its handle open with the default 3 s limit.
struct ScopeBench : SimBenchFixture {
    explicit ScopeBench(const std::string& model = "3054B", const std::string& kind = "scope")
        : SimBenchFixture(kind + " address=1 model=" + model + " firmware=3.41\n") {
        // Timeout code 12 is the 3 s limit of the NI-488 timeout table; further down 13 is 10 s,
        // 15 is 100 s.
        state.ScopeDev = static_cast<int16_t>(trace->ibdev(0, 1, 0, 12, 1, 0));
        // Cleared so that traces hold only the test's own calls, not the opening of the handle.
        traceText.str("");
    }
    sim::SimScope& scope() { return dynamic_cast<sim::SimScope&>(*bus->instrumentAt(1)); }

    // Trace lines of one call at the scope, as (time, data).
    std::vector<std::pair<double, std::string>> calls(const std::string& call) const {
        std::vector<std::pair<double, std::string>> out;
        for (const auto& f : traceLines())
            if (f.size() >= 5 && f[1] == call) out.emplace_back(std::atof(f[0].c_str()), f[4]);
        return out;
    }
    // The sequence "call data" of every trace line, for order checks.
    std::vector<std::string> sequence() const {
        std::vector<std::string> out;
        for (const auto& f : traceLines())
            if (f.size() >= 5) out.push_back(f[1] + " " + f[4]);
        return out;
    }
};

} // namespace

TEST(ScopeModels, CodesCarryTheChannelCountOfTheModelNumber) {
    const char* numbers[] = {"3012",  "3014",  "3032",  "3034",  "3052",  "3054",  "3014B",
                             "3012B", "3024B", "3032B", "3034B", "3052B", "3044B", "3054B",
                             "3064B", "3012C", "3014C", "3032C", "3034C", "3052C", "3054C"};
    std::set<int> codes;
    for (const char* number : numbers) {
        const ScopeModelEntry* entry = FindScopeModel(number);
        ASSERT_NE(entry, nullptr) << number;
        EXPECT_TRUE(codes.insert(entry->code).second) << "code used twice: " << entry->code;
        // The fourth character is the channel count, and the suffix picks the code range: none 1
        // to 6, B 10 to 20, C 21 to 26; 3054B, for example, has 4 channels and code 18.
        EXPECT_EQ(ChannelsOfModel(entry->code), number[3] - '0') << number;
        std::string series = std::string(number).substr(4);
        int low = series.empty() ? 1 : series == "B" ? 10 : 21;
        int high = series.empty() ? 6 : series == "B" ? 20 : 26;
        EXPECT_TRUE(entry->code >= low && entry->code <= high) << number;
        // The middle digits give the bandwidth in hundreds of MHz (3064B: 600 MHz).
        EXPECT_EQ(entry->bandwidthMHz, (number[2] - '0') * 100) << number;
    }
    // Only exact model numbers match: an unknown model, lower case, a trailing space, an empty
    // text, a "TDS " prefix and another suffix all give nullptr.
    for (const char* other : {"3024", "3054b", "3054B ", "", "TDS 3054B", "3054D"})
        EXPECT_EQ(FindScopeModel(other), nullptr) << other;
}

TEST(IdentifyScope, SetsTheModelFiguresFromTheAnswer) {
    struct Case {
        const char* model;
        int code, channels, bandwidth;
    } cases[] = {
        {"3054B", 18, 4, 500}, {"3064B", 20, 4, 600}, {"3012", 1, 2, 100},
        {"3052B", 15, 2, 500}, {"3044B", 16, 4, 400}, {"3032C", 23, 2, 300},
    };
    for (const Case& c : cases) {
        ScopeBench b(c.model);
        IdentifyScope(*b.bench);
        EXPECT_EQ(b.state.ScopeModel, std::string("TDS ") + c.model);
        EXPECT_EQ(b.state.ModelCode, c.code) << c.model;
        EXPECT_EQ(b.state.ScopeChannels, c.channels) << c.model;
        EXPECT_EQ(b.state.ScopeBandwidth, c.bandwidth) << c.model;
        EXPECT_EQ(b.state.LogFolderName, std::string("LOG") + c.model);
        // Identification takes a single "ID?" query and shows no box.
        EXPECT_EQ(b.written(1), std::vector<std::string>{"ID?"});
        EXPECT_TRUE(b.op.boxes.empty());
    }
}

TEST(IdentifyScope, UnsupportedOrUnreadableAnswersEndTheProgram) {
    struct Case {
        const char* answer; // empty: the bench's own answer for model 3024
        const char* message;
    } cases[] = {
        {"", "TDS 3024 is currently NOT supported."},
        {"ID TEK/TDS 3054B FV:v3.41", "\"ID TEK/TDS 3054B FV:v3.41\" is currently NOT supported."},
        {"HEWLETT-PACKARD,54600B", "\"HEWLETT-PACKARD,54600B\" is currently NOT supported."},
        {"ID TEK/TDS,CF:91.1CT", "TDS is currently NOT supported."},
    };
    for (const Case& c : cases) {
        // The empty-answer case uses a bench whose scope is a 3024, a model not in the table; the
        // others replace the answer of a 3054B.
        ScopeBench b(*c.answer ? "3054B" : "3024");
        if (*c.answer) b.scope().overrideIdentification(c.answer);
        EXPECT_THROW(IdentifyScope(*b.bench), ProgramEnd) << c.answer;
        ASSERT_EQ(b.op.boxes.size(), 1u) << c.answer;
        // A model that can be read but is not supported is named without quotes ("TDS 3024",
        // "TDS"); an answer the model cannot be taken from is quoted whole.
        EXPECT_EQ(b.op.boxes[0].prompt, c.message);
        EXPECT_EQ(b.op.boxes[0].code, 16);
        EXPECT_EQ(b.op.boxes[0].title, "TDS");
        EXPECT_EQ(b.state.ModelCode, 0);
    }
}

TEST(IdentifyScope, ASilentScopeIsNamedByItsEmptyAnswer) {
    ScopeBench b("3054B", "silent");
    // A scope that never answers first gives an I/O error box, then its empty answer counts as an
    // unsupported model.
    EXPECT_THROW(IdentifyScope(*b.bench), ProgramEnd);
    ASSERT_EQ(b.op.boxes.size(), 2u);
    EXPECT_EQ(b.op.boxes[0].title, "I/O Error");
    EXPECT_EQ(b.op.boxes[1].prompt, "\"\" is currently NOT supported.");
}

TEST(ScopeFirmware, FourCharactersAfterFvOrNothing) {
    // The firmware is up to four characters after "FV:v": "3.41" here, "3." when the text ends
    // sooner, and empty when "FV:v" is missing or nothing follows it.
    EXPECT_EQ(ScopeFirmwareOf("ID TEK/TDS 3054B,CF:91.1CT FV:v3.41 TDS3FFT:v1.00"), "3.41");
    EXPECT_EQ(ScopeFirmwareOf("ID TEK/TDS 3054B,CF:91.1CT"), "");
    EXPECT_EQ(ScopeFirmwareOf("ID TEK/TDS 3054B,FV:v3."), "3.");
    EXPECT_EQ(ScopeFirmwareOf("ID TEK/TDS 3054B,FV:v"), "");
    EXPECT_EQ(ScopeFirmwareOf(""), "");

    ScopeBench b;
    EXPECT_EQ(ReadScopeFirmware(*b.bench), "3.41");
    b.scope().overrideIdentification("ID TEK/TDS 3054B,CF:91.1CT");
    EXPECT_EQ(ReadScopeFirmware(*b.bench), "");
}

TEST(ResetScope, ResetsUnderTheBusyPointerAndWaitsForIt) {
    ScopeBench b;
    const double start = b.clock.now();
    ResetScope(*b.bench);
    // ibask 3 reads the handle's current timeout (12) so it can be restored after the 10 s limit
    // set for the reset's "*OPC?".
    EXPECT_EQ(b.sequence(),
              (std::vector<std::string>{"ibwrt *RST", "ibask 3=12", "ibtmo 13", "ibwrt *OPC?",
                                        "ibrd 1\\n", "ibtmo 12", "ibwrt *CLS", "ibwrt CLEARM"}));
    // The answer to "*OPC?" comes once the reset is done.
    EXPECT_NEAR(b.calls("ibrd").at(0).first - start, sim::SimScope::ResetSeconds, 0.002);
    // The busy pointer is shown once and taken away once.
    EXPECT_EQ(b.op.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.scope().resets(), 1);
    EXPECT_TRUE(b.op.boxes.empty());
    EXPECT_TRUE(b.scope().unknownHeaders().empty());
}

TEST(InitScope, FactorySettingsUnderTheInformationWindow) {
    ScopeBench b;
    b.state.ScopeModel = "TDS 3054B";
    const double start = b.clock.now();
    InitScope(*b.bench);

    EXPECT_EQ(b.op.infos,
              (std::vector<std::string>{"Initializing TDS 3054B", "+Please Wait ...", ""}));
    // Factory reset first, then the event enables, "*OPC?" to wait for the reset, headers off,
    // channel 1 to ground.
    EXPECT_EQ(b.written(1),
              (std::vector<std::string>{"FAC", "DESE 65", "*ESE 65", "*SRE 32", "*OPC?", "HEAD 0",
                                        "CH1:COUP GND", "CLEARM"}));
    // The limit is raised to 100 s while the factory reset runs and set back to 3 s once "*OPC?"
    // is answered, FactorySeconds later.
    EXPECT_EQ(b.calls("ibtmo"), (std::vector<std::pair<double, std::string>>{
                                    {start, "15"}, {start + sim::SimScope::FactorySeconds, "12"}}));
    // The two seconds after the last command close the sequence.
    EXPECT_NEAR(b.clock.now() - start, sim::SimScope::FactorySeconds + 2, 0.002);
    EXPECT_TRUE(b.op.boxes.empty());

    const sim::SimScope& scope = b.scope();
    EXPECT_EQ(scope.factoryResets(), 1);
    EXPECT_EQ(scope.status().eventEnable, 65);
    EXPECT_EQ(scope.status().serviceEnable, 32);
    EXPECT_EQ(scope.status().deviceEventEnable, 65);
    EXPECT_FALSE(scope.status().headers);
    // Only channel 1 is grounded; channel 2 keeps DC coupling.
    EXPECT_EQ(scope.settings().channels[0].coupling, "GND");
    EXPECT_EQ(scope.settings().channels[1].coupling, "DC");
    EXPECT_TRUE(scope.unknownHeaders().empty());
}

TEST(WaitOpc, AFactoryResetOutlastsTenSeconds) {
    ScopeBench b;
    SendCommand(*b.bench, b.state.ScopeDev, "FAC");
    const double start = b.clock.now();
    // Code 13 gives 10 s, shorter than a factory reset, so the wait runs out with GPIB error 6
    // after exactly 10 simulated seconds; with no answer scripted, the box does not end the
    // program.
    WaitOpc(*b.bench, 13);

    ASSERT_EQ(b.op.boxes.size(), 1u);
    EXPECT_EQ(
        b.op.boxes[0].prompt,
        "I/O operation aborted - timeout.\nSelect OK to continue or Cancel to terminate program.");
    EXPECT_EQ(b.op.boxes[0].title, "GPIB ERROR # 6");
    EXPECT_NEAR(b.clock.now() - start, 10, 0.002);
    // The late answer is cleared, the caller's limit is back, and the next query reads its own
    // answer rather than the "1" meant for the wait.
    auto seq = b.sequence();
    EXPECT_EQ(std::vector<std::string>(seq.end() - 2, seq.end()),
              (std::vector<std::string>{"ibclr ", "ibtmo 12"}));
    // Without the ibclr the scope's late "1" would be read here instead of its identification.
    EXPECT_EQ(ScopeModelOf(QueryDevice(*b.bench, b.state.ScopeDev, "ID?")).value_or(""),
              "TDS 3054B");
}

TEST(WaitOpc, CancelInTheTimeoutDialogEndsTheProgram) {
    ScopeBench b("3054B", "silent");
    b.op.script({mb::IdCancel});
    EXPECT_THROW(ResetScope(*b.bench), ProgramEnd);
    ASSERT_EQ(b.op.boxes.size(), 1u);
    EXPECT_EQ(b.op.boxes[0].title, "GPIB ERROR # 6");
    // The hourglass does not outlive the reset.
    EXPECT_EQ(b.op.busyChanges, (std::vector<bool>{true, false}));
}

TEST(WaitOpc, AFailedSendIsNotFollowedByARead) {
    ScopeBench b;
    // A handle at an address with no instrument, so the "*OPC?" write fails with error 2.
    b.state.ScopeDev = static_cast<int16_t>(b.trace->ibdev(0, 5, 0, 12, 1, 0)); // nobody at 5
    b.traceText.str("");
    const double start = b.clock.now();
    WaitOpc(*b.bench, 15);
    ASSERT_EQ(b.op.boxes.size(), 1u);
    EXPECT_EQ(b.op.boxes[0].title, "GPIB ERROR # 2");
    EXPECT_TRUE(b.calls("ibrd").empty());
    // No read follows the failed send, yet the 3 s limit is still restored and no simulated time
    // passes.
    EXPECT_EQ(b.calls("ibtmo").back().second, "12");
    EXPECT_EQ(b.clock.now(), start);
}

TEST(WaitOpc, ACodeOutsideTheDriverRangeIsAProgrammingError) {
    // Codes outside 0 to 17 are refused with a stop box before any bus call; 0 and 17, the ends of
    // the range, are accepted.
    for (int code : {-1, 18, 1000}) {
        ScopeBench b;
        EXPECT_THROW(WaitOpc(*b.bench, code), ProgramEnd);
        ASSERT_EQ(b.op.boxes.size(), 1u);
        EXPECT_EQ(b.op.boxes[0].title, "WaitOpc Parameter mismatch");
        EXPECT_EQ(b.op.boxes[0].code, 16);
        EXPECT_NE(b.op.boxes[0].prompt.find("Correct problem and restart."), std::string::npos);
        EXPECT_TRUE(b.traceLines().empty()) << code;
    }
    ScopeBench b;
    WaitOpc(*b.bench, 0);
    WaitOpc(*b.bench, 17);
    EXPECT_TRUE(b.op.boxes.empty());
}

TEST(WaitOpc, NoScopeHandleIsAnUnconfiguredDevice) {
    ScopeBench b;
    // Handle 0 means no scope handle is open, and WaitOpc ends the program with a device error.
    b.state.ScopeDev = 0;
    EXPECT_THROW(WaitOpc(*b.bench, 13), ProgramEnd);
    ASSERT_EQ(b.op.boxes.size(), 1u);
    EXPECT_EQ(b.op.boxes[0].title, "Device Error");
}

TEST(ChannelLabel, SixCharacters) {
    const std::pair<int, const char*> cases[] = {
        {1, "CH 1  "}, {3, "CH 3  "}, {4, "CH 4  "}, {5, "EXT   "},
        {6, "EXT/10"}, {0, "      "}, {7, "      "}, {-1, "      "},
    };
    // Channels 1 to 4 give "CH n" padded, 5 and 6 the external inputs, anything else six spaces,
    // so every label has six characters.
    for (const auto& [input, label] : cases)
        EXPECT_EQ(ChannelLabel(input), label) << input;
}
