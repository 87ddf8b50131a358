/*
 * Turns the words of the command line into one call of a command's handler. A single table
 * describes the commands, and the parser, the help, the usage lines and the spelling suggestions
 * all read it, so a new command or option is added there. Words are checked in order: the command
 * first, then each option and operand against that command's entry, and the handler runs only when
 * all have passed. Wrong words go to standard error with exit status 2; otherwise the handler's
 * return value is the exit status.
 */
#include "tools/corv/Commands.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "tools/corv/Demo.h"
#include "tools/corv/Run.h"
#include "tools/corv/SimCommand.h"

namespace corv {

namespace {

struct CliOption {
  std::vector<std::string> spellings;  // the first one is the name the command reads
  std::string help;
};

// What the words after the command asked for.
struct CliArgs {
  std::vector<std::string> options;  // the first spelling of each option given
  std::vector<std::string> operands;
  // Options are stored under their first spelling, so a handler must ask for "--verbose"; asking
  // for "-v" would never match.
  bool has(std::string_view option) const { return std::find(options.begin(), options.end(), option) != options.end(); }
  // A missing operand reads as an empty string, which is how the run and sim handlers pass on that
  // none was given.
  std::string operand(std::size_t i) const { return i < operands.size() ? operands[i] : std::string(); }
};

// Declared ahead so that the table type can be named in the handler's signature below; the help
// handler needs the whole table.
struct CliCommand;
using CliTable = std::vector<CliCommand>;

// The defaults let a table entry leave out what it does not use. Designated initializers must
// follow the order of these fields, so moving one here means reordering the entries too.
struct CliCommand {
  std::string name = {};
  std::vector<std::string> aliases = {};  // words that name it at the top level too
  std::string operandsSynopsis = {};      // "[BUNDLE]"
  // At 0 the first operand is already one too many.
  std::size_t maxOperands = 0;
  std::string summary = {};  // lines separated by '\n'
  std::vector<CliOption> options = {};
  std::string example = {};
  // Called without a null check, so each entry in the table has to set it.
  int (*run)(const CliTable& table, const CliArgs& args) = nullptr;
};

// Every command takes these, for its own help.
const CliOption kCliHelpOption{{"--help", "-h"}, "this help"};

constexpr const char* kCliUsage = "usage: corv COMMAND [ARGUMENTS]";

// For demo this gives "corv demo [--web-engine] [-v|--verbose]".
std::string cliSynopsis(const CliCommand& command) {
  std::string out = "corv " + command.name;
  for (const CliOption& option : command.options) {
    out += " [";
    // Short spellings first, as they are typed: [-v|--verbose].
    std::vector<std::string> spellings = option.spellings;
    // Sorts a copy, because the first spelling in the table is the option's name and must stay
    // first there. Spellings of equal length keep their table order.
    std::stable_sort(spellings.begin(), spellings.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    for (std::size_t i = 0; i < spellings.size(); ++i) out += (i ? "|" : "") + spellings[i];
    out += "]";
  }
  if (!command.operandsSynopsis.empty()) out += " " + command.operandsSynopsis;
  return out;
}

void printCliCommand(const CliCommand& command) {
  std::printf("  %s\n", cliSynopsis(command).c_str());
  std::string_view summary = command.summary;
  while (!summary.empty()) {
    // The last line has no newline: find then returns npos, and min turns that into the rest of
    // the text.
    const std::size_t end = std::min(summary.find('\n'), summary.size());
    // A string_view does not end in a null character, so the length is passed as the precision,
    // which printf takes as an int.
    std::printf("      %.*s\n", static_cast<int>(end), summary.data());
    // Skips the line and its newline without passing the end. "ab\ncd" loses 3 characters, then
    // min(3, 2) = 2, and the loop stops.
    summary.remove_prefix(std::min(end + 1, summary.size()));
  }
  for (const CliOption& option : command.options) {
    std::string spellings;
    // Walks backwards so that the short spelling leads, "-v, --verbose", given that the table
    // lists the long one first.
    for (auto it = option.spellings.rbegin(); it != option.spellings.rend(); ++it)
      spellings += (spellings.empty() ? "" : ", ") + *it;
    std::printf("      %-16s %s\n", spellings.c_str(), option.help.c_str());
  }
  std::printf("      example: %s\n", command.example.c_str());
}

void printCliHelp(const CliTable& table, const CliCommand* only) {
  std::printf("%s\n\n", only ? ("usage: " + cliSynopsis(*only)).c_str() : kCliUsage);
  if (!only) std::printf("The Corv game client, its demo, and simulated servers to run the client against.\n\n");
  std::printf("%s\n", only ? "Command:" : "Commands:");
  for (const CliCommand& command : table) {
    // Compared by address, so the command asked for must be an element of this same table and not
    // a copy.
    if (only && &command != only) continue;
    printCliCommand(command);
    std::printf("\n");
  }
  std::printf("Every command takes -h or --help for its own help.\n");
}

// The usage line after a wrong word: the command's own when the word was meant for it.
void printCliUsageLine(const CliCommand* command) {
  if (command)
    std::fprintf(stderr, "usage: %s (corv help %s says more)\n", cliSynopsis(*command).c_str(), command->name.c_str());
  else
    std::fprintf(stderr, "%s (corv --help lists the commands and their options)\n", kCliUsage);
}

// Names the wrong word and what was probably meant; exit status 2.
int cliUsageError(const std::string& who, const std::string& problem, const std::string& word,
                  const std::vector<std::string>& candidates, const CliCommand* command = nullptr) {
  std::string text = who + ": " + problem;
  // An empty answer means that nothing was near enough, and the message then ends without a
  // suggestion.
  if (std::string nearest = nearestWord(word, candidates); !nearest.empty())
    text += "; did you mean \"" + nearest + "\"?";
  std::fprintf(stderr, "%s\n", text.c_str());
  // A null command prints the general usage line, for a word that never got as far as a command.
  printCliUsageLine(command);
  return 2;
}

std::vector<std::string> cliCommandWords(const CliTable& table) {
  std::vector<std::string> words;
  for (const CliCommand& command : table) {
    // Aliases are candidates as well, so a mistyped "--verison" can be answered with "--version".
    words.push_back(command.name);
    words.insert(words.end(), command.aliases.begin(), command.aliases.end());
  }
  return words;
}

// The result points into the table, so it is good only while the table lives unchanged; null means
// no such word.
const CliCommand* findCliCommand(const CliTable& table, const std::string& word) {
  for (const CliCommand& command : table)
    if (command.name == word ||
        std::find(command.aliases.begin(), command.aliases.end(), word) != command.aliases.end())
      return &command;
  return nullptr;
}

int runDemoCommand(const CliTable&, const CliArgs& args) {
  DemoOptions options;
  options.webEngine = args.has("--web-engine");
  options.verbose = args.has("--verbose");
  return runDemo(options);
}

int runClientCommand(const CliTable&, const CliArgs& args) {
  RunOptions options;
  options.bundleDir = args.operand(0);
  options.verbose = args.has("--verbose");
  return runClient(options);
}

int runSimCommand(const CliTable&, const CliArgs& args) { return runSimulators(args.operand(0), args.has("--quiet")); }

int printVersionCommand(const CliTable&, const CliArgs&) {
  std::printf("corv %s\n", CORV_VERSION);
  return 0;
}

int printHelpCommand(const CliTable& table, const CliArgs& args) {
  // "corv --help run" arrives here too, since "--help" is an alias of this command, and acts as
  // "corv help run".
  if (args.operands.empty()) {
    printCliHelp(table, nullptr);
    return 0;
  }
  const CliCommand* command = findCliCommand(table, args.operands[0]);
  if (!command)
    return cliUsageError("corv help", "\"" + args.operands[0] + "\" is not a command", args.operands[0],
                         cliCommandWords(table));
  printCliHelp(table, command);
  return 0;
}

CliTable cliCommandTable() {
  // The order here is the order of the help and of the list printed for a bare "corv". In each
  // option the first spelling is the one the handlers ask for.
  return {
      {.name = "demo",
       .summary = "Plays every road as a player against simulated servers on loopback, on a fresh device,\n"
                  "printing each step; exits 0 when every road got where it should.",
       .options = {{{"--web-engine"},
                    "the game page in the real WebKitGTK engine, on the real clock (needs a display)"},
                   {{"--verbose", "-v"}, "the SDKs' log on the terminal too, between the steps"}},
       .example = "xvfb-run -a corv demo --web-engine -v",
       .run = runDemoCommand},
      {.name = "run",
       .operandsSynopsis = "[BUNDLE]",
       .maxOperands = 1,
       .summary = "The client for a person to play by hand, on the real clock, with the WebKitGTK engine for\n"
                  "the game page (needs a display), until quit, the end of input or Ctrl-C. Without BUNDLE\n"
                  "it plays against simulated servers started in the same process, seeded as corv sim seeds\n"
                  "them, on a fresh device; with BUNDLE (a bundle directory, such as the one corv sim prints)\n"
                  "against that bundle's servers, on the device in $CORV_DEVICE_ROOT (else ~/.corv/device).\n"
                  "It says what appears on screen and reads the player's commands on stdin, one a line:\n"
                  "login ACCOUNT PASSWORD, type FIELD TEXT, tap TEXT [N], press TEXT,\n"
                  "scroll [LIST] [page|end], screen [all]; what the game's own code does: logout, identity,\n"
                  "orvipay wallet|cashier; what the phone does: home, return; help, quit. The SDKs' log goes\n"
                  "to a file named in the first lines.",
       .options = {{{"--verbose", "-v"}, "the SDKs' log on standard error too"}},
       .example = "xvfb-run -a corv run",
       .run = runClientCommand},
      {.name = "sim",
       .operandsSynopsis = "[DIR]",
       .maxOperands = 1,
       .summary = "Starts every simulated server on loopback, seeded as the demo seeds them, writes a bundle\n"
                  "that points at them into DIR (by default a fresh directory in the temp dir), prints it,\n"
                  "the accounts they accept and the line that runs the client against them, and serves\n"
                  "until Ctrl-C or SIGTERM, printing one line per request served (method, path, outcome).",
       .options = {{{"--quiet", "-q"}, "no line for each request served"}},
       .example = "corv sim /tmp/corv-sim-bundle",
       .run = runSimCommand},
      {.name = "version",
       .aliases = {"--version"},
       .summary = "Prints corv's version.",
       .example = "corv --version",
       .run = printVersionCommand},
      {.name = "help",
       .aliases = {"--help", "-h"},
       .operandsSynopsis = "[COMMAND]",
       .maxOperands = 1,
       .summary = "Lists the commands, their options and an example each; with COMMAND, that command only.",
       .example = "corv help run",
       .run = printHelpCommand},
  };
}

// The edit distance with a swap of neighbours as one edit (optimal string alignment).
std::size_t cliEditDistance(std::string_view a, std::string_view b) {
  // d[i][j] holds the fewest edits that turn the first i characters of a into the first j of b;
  // the extra row and column stand for empty prefixes.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  // Getting to an empty text takes i deletions, and from an empty one, in the next line, j
  // insertions.
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      // The cheapest of a deletion, an insertion, and a replacement that costs nothing when the
      // two characters agree.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbours in swapped order: "rnu" to "run" costs d[1][1] + 1 = 1, where replacing
      // both would cost 2. The tests on i and j keep the indexes from going below zero.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string nearestWord(const std::string& word, const std::vector<std::string>& candidates) {
  // The dashes of an option say nothing of which one was meant: "-x" is as far from
  // "-h" as "x" from "h", which is no nearer than any other letter.
  auto bare = [](std::string_view w) { return w.substr(std::min(w.find_first_not_of('-'), w.size())); };
  // A word of nothing but dashes becomes empty here, and the length test in the loop then rules
  // out any suggestion.
  const std::string_view typed = bare(word);
  // A third of the word may be mistyped, and never all of it; past that a suggestion is
  // more noise than help.
  const std::size_t limit = std::max<std::size_t>(1, typed.size() / 3);
  std::string nearest;
  // Nearest without the dashes, then with them ("--verison" means "--version", not "version").
  std::pair<std::size_t, std::size_t> best{limit + 1, 0};
  for (const std::string& candidate : candidates) {
    // Pairs compare by their first part, then by the second. For "--verison" both version
    // spellings are 1 away without dashes, but with them "--version" is 1 away and "version" 3.
    const std::pair<std::size_t, std::size_t> distance{cliEditDistance(typed, bare(candidate)),
                                                       cliEditDistance(word, candidate)};
    // The starting best of {limit + 1, 0} cannot be beaten by a distance over the limit. Being
    // strict, the comparison keeps the earlier candidate on a tie. The length test refuses a
    // one-letter word that differs altogether: "x" is 1 edit from "h", which is not below 1.
    if (distance < best && distance.first < typed.size()) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

int runCommandLine(int argc, char** argv) {
  const CliTable table = cliCommandTable();
  // A bare "corv" counts as a usage error: the short list goes to standard error with status 2,
  // not the full help.
  if (argc < 2) {
    std::string names;
    for (const CliCommand& command : table) names += (names.empty() ? "" : ", ") + command.name;
    std::fprintf(stderr, "%s\nthe commands: %s (corv --help says more)\n", kCliUsage, names.c_str());
    return 2;
  }
  const std::string word = argv[1];
  // Looked up before the test for a dash, so that "--version", "--help" and "-h" work as commands.
  const CliCommand* command = findCliCommand(table, word);
  // A lone "-" is left to the general message for unknown words.
  if (!command && word.size() > 1 && word[0] == '-') {
    // An option given before its command: say which commands take it.
    std::vector<std::string> takers;
    // For "-v" this gathers "corv demo -v" and "corv run -v", ready to be typed as shown.
    for (const CliCommand& c : table)
      for (const CliOption& option : c.options)
        if (std::find(option.spellings.begin(), option.spellings.end(), word) != option.spellings.end())
          takers.push_back("corv " + c.name + " " + word);
    if (!takers.empty()) {
      std::string list;
      for (const std::string& taker : takers) list += (list.empty() ? "" : ", ") + taker;
      std::fprintf(stderr, "corv: \"%s\" is an option, not a command; it goes after the command that takes it: %s\n%s\n",
                   word.c_str(), list.c_str(), kCliUsage);
      return 2;
    }
  }
  if (!command) return cliUsageError("corv", "\"" + word + "\" is not a command", word, cliCommandWords(table));

  const std::string who = "corv " + command->name;
  CliArgs args;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options and operands may come in any order, and a lone "-" counts as an operand.
    if (arg.size() > 1 && arg[0] == '-') {
      // Gathers what this command accepts, help included, as the candidates for a suggestion if
      // the word matches nothing.
      std::vector<std::string> spellings = kCliHelpOption.spellings;
      const CliOption* matched = nullptr;
      for (const CliOption& option : command->options) {
        spellings.insert(spellings.end(), option.spellings.begin(), option.spellings.end());
        if (std::find(option.spellings.begin(), option.spellings.end(), arg) != option.spellings.end())
          matched = &option;
      }
      // Help takes effect as soon as it is reached, so wrong words after it are never looked at,
      // while one before it has already ended the run with an error.
      if (std::find(kCliHelpOption.spellings.begin(), kCliHelpOption.spellings.end(), arg) !=
          kCliHelpOption.spellings.end()) {
        printCliHelp(table, command);
        return 0;
      }
      if (!matched)
        return cliUsageError(who, "\"" + arg + "\" is not an option of " + command->name, arg, spellings, command);
      // Storing the first spelling makes "-v" and "--verbose" the same to the handler. A repeated
      // option is stored twice, which has() does not notice.
      args.options.push_back(matched->spellings.front());
    } else if (args.operands.size() < command->maxOperands) {
      args.operands.push_back(arg);
    } else {
      std::fprintf(stderr, "%s: \"%s\" is one argument too many\n", who.c_str(), arg.c_str());
      printCliUsageLine(command);
      return 2;
    }
  }
  // Reached only when all the words were accepted, so the handler need not check for unknown
  // options or extra operands.
  return command->run(table, args);
}

}  // namespace corv
