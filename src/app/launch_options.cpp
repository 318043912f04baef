/*
 * Turns argv into LaunchOptions with CLI11. Options with a plain field are bound straight to it;
 * those whose field is a std::optional go through a local and are copied only when given, so "not
 * given" stays distinct from every value. After parsing, the "given" flags are derived and
 * CheckRunSettings looks at the result. An empty return means the program goes on.
 */
#include "app/launch_options.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>

#include "app/developer_settings.h"

namespace bolubo::app {

std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& o) {
    CLI::App cli{"Bolubo Puzzle: throw coloured poins up into the mass; four of a colour clear.", "bolubo"};
    cli.set_version_flag("-V,--version", std::string("bolubo ") + BOLUBO_VERSION, "print the version and exit");
    cli.set_help_flag("-h,--help", "print this help and exit");
    cli.footer("Without options the game opens its window. Deployment settings (leaderboard, pages, mail) come from\n"
               "--settings FILE, else " BOLUBO_SYSTEM_SETTINGS " when it exists. The save file lives in\n"
               "~/.local/share/Bolubo/BoluboPuzzle/ unless --data-dir says otherwise. See bolubo(6).");

    // The keys are the spellings taken on the command line. With ignore_case "Two" and "two" both
    // give THROW_TYPE::TWO, while "three" is a parse error.
    const std::map<std::string, THROW_TYPE> throws{{"one", THROW_TYPE::ONE}, {"two", THROW_TYPE::TWO}};
    const std::map<std::string, INPUT_TYPE> inputs{{"tap", INPUT_TYPE::TAP}, {"flick", INPUT_TYPE::FLICK}};
    const std::map<std::string, MODE_TYPE> modes{
        {"score_attack", MODE_TYPE::SCORE_ATTACK}, {"normal", MODE_TYPE::NORMAL}, {"expert", MODE_TYPE::EXPERT}};
    const std::map<std::string, bool> onOff{{"on", true}, {"off", false}};
    const std::map<std::string, engine::Language> languages{{"ja", engine::Language::Japanese},
                                                            {"en", engine::Language::English}};

    // CLI11 keeps references to these locals and writes to them during cli.parse, so they must
    // outlive it. Their starting values don't reach o, because each copy below depends on its
    // option having been given.
    THROW_TYPE throwType{};
    INPUT_TYPE inputType{};
    MODE_TYPE mode{};
    engine::Language language{};
    bool ads = true;
    long long level = 0, width = 0, frames = 0;
    // The empty description drops the transformer's own listing of the map from the help text,
    // leaving just the type_name.
    auto* throwOpt = cli.add_option("--throw", throwType, "single poin or joined pair: one|two")
                         ->transform(CLI::CheckedTransformer(throws, CLI::ignore_case).description(""))->type_name("one|two");
    auto* inputOpt = cli.add_option("--input", inputType, "aiming: tap|flick")
                         ->transform(CLI::CheckedTransformer(inputs, CLI::ignore_case).description(""))->type_name("tap|flick");
    // The parser only asks for a whole number: "--level abc" fails in cli.parse, while "--level
    // 200" gets through and is left to CheckRunSettings.
    auto* levelOpt = cli.add_option("--level", level, "starting level index (0..199)");
    auto* widthOpt = cli.add_option("--width", width, "field width in columns (8..12)");
    auto* adsOpt = cli.add_option("--ads", ads, "advertisements: on|off")->transform(CLI::CheckedTransformer(onOff, CLI::ignore_case).description(""))->type_name("on|off");
    auto* modeOpt = cli.add_option("--mode", mode, "mode: score_attack|normal|expert")
                        ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case).description(""))->type_name("score_attack|normal|expert");
    auto* languageOpt = cli.add_option("--language", language, "language of the texts: ja|en (default: the saved choice, else the system's; Japanese without a window)")
                            ->transform(CLI::CheckedTransformer(languages, CLI::ignore_case).description(""))->type_name("ja|en");
    cli.add_flag("--developer", o.developer, "let the developer panel open (Enter with Z held, or five taps along the top edge)");
    cli.add_option("--scene", o.scene, "first scene (e.g. 07_Main); default: the start-up sequence");
    // Bound directly because the seed has a default of its own. The option is kept to tell an
    // explicit "--seed 1" from that default of 1.
    auto* seedOpt = cli.add_option("--seed", o.seed, "random seed");

    cli.add_flag("--headless", o.headless, "run without a window; print a JSON summary at the end");
    cli.add_flag("--bot", o.bot, "let the built-in player play");
    cli.add_option("--bot-skill", o.botSkill, "bot skill, 0 (random) .. 1 (best)");
    cli.add_option("--bot-send-score", o.botSendScore,
                   "after its score-attack round the bot sends the high score from the score screen under NAME");
    auto* framesOpt = cli.add_option("--frames", frames, "stop after N frames");
    long long fieldHashes = 0;
    auto* hashesOpt = cli.add_option("--field-hashes", fieldHashes, "add a hash of the field every N frames to the summary");
    cli.add_option("--record", o.record, "write seed, settings and per-frame input to FILE");
    // ExistingFile turns a missing path into a parse error, before anything is opened. --record
    // has no such check, since its file is created by the run.
    cli.add_option("--replay", o.replay, "play back a recorded FILE")->check(CLI::ExistingFile);
    cli.add_option("--settings", o.settingsFile, "deployment settings file (TOML)")->check(CLI::ExistingFile);
    cli.add_option("--leaderboard", o.leaderboard, "leaderboard service endpoint, e.g. http://127.0.0.1:8765");
    cli.add_option("--data-dir", o.dataDir, "directory of the save file");
    cli.add_option("--screenshot", o.screenshots, "window: FRAME:PATH writes a PNG of that frame (repeatable)");
    cli.add_flag("--list-buttons", o.listButtons, "headless: list the buttons on screen and their centres in the summary");
    cli.add_flag("--events", o.events, "headless: list the frames of chains, blasts, level-ups and game over in the summary");
    cli.add_flag("--fast", o.fast, "window: step as fast as possible, drawing every tenth frame");
    // Both ends are allowed: 120 passes and 119 is a parse error.
    auto* widthWindowOpt = cli.add_option("--window-width", o.windowWidth, "window width in pixels")->check(CLI::Range(120, 8192));
    auto* heightWindowOpt = cli.add_option("--window-height", o.windowHeight, "window height in pixels")->check(CLI::Range(120, 8192));
    cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 toggles)");
    cli.add_flag("-v,--verbose", o.verbose, "log to the console in headless runs");
    cli.add_flag("--check", o.checkInvariants, "check the field's invariants after every frame (always on in debug builds)");

    // CLI11 also reports --help and --version by throwing. exit prints the matching text and
    // returns 0 for those two and a nonzero code for a real error, so a returned 0 still means
    // stop: callers must test whether the optional holds a value, not the value itself.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    // An option converts to true when it was on the command line. "--ads off" therefore sets o.ads
    // to false, while leaving --ads out keeps it empty.
    if (*throwOpt) o.throwType = throwType;
    if (*inputOpt) o.inputType = inputType;
    if (*levelOpt) o.level = level;
    if (*widthOpt) o.width = width;
    if (*adsOpt) o.ads = ads;
    if (*modeOpt) o.mode = mode;
    // One of the two is enough, and the other side keeps its default: "--window-width 800" alone
    // asks for 800 by 960.
    o.windowSizeGiven = static_cast<bool>(*widthWindowOpt) || static_cast<bool>(*heightWindowOpt);
    if (*framesOpt) o.frames = frames;
    if (*hashesOpt) o.fieldHashes = fieldHashes;
    if (*languageOpt) o.language = language;
    o.seedGiven = static_cast<bool>(*seedOpt);
    // Has to follow the copies above; before them the level, the width and the other optional
    // settings would still look as if they had not been given.
    if (auto err = CheckRunSettings(o); !err.empty()) {
        std::cerr << "bolubo: " << err << '\n';
        return 2;
    }
    return std::nullopt;
}

}  // namespace bolubo::app
