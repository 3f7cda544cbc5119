// The player-name screen: the name rules (forbidden words, normalisation),
// the look-up chain against a scripted backend (clashes, variants, refusal),
// the on-screen keyboard, the avatar, and the whole way from the menu to the
// leaderboard against the in-process service.
#include <gtest/gtest.h>

#include <regex>

#include "../../server/tests/DisplayNameCases.h"
#include "frontend/MenuFunctionallity.h"
#include "frontend/PlayerNameConfigScene.h"
#include "frontend/ScreenKeyboard.h"
#include "frontend/Utils.h"
#include "online/Backend.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/FakeBackend.h"
#include "support/OnlineFixture.h"

using namespace zupi;
using P = ProfsAndPrefs;
using engine::SystemLanguage;

namespace {

// The field adds this to the text it displays, not to the text it holds, so names may reach the
// formatter with or without it.
const std::string kMarker = engine::InputField::kEndMarker;
constexpr const char* kField = "/CanvasName/Panel/newNameFieldTMP";

// What the scene needs in every test: load it, type, accept, read its panels.
struct NameScreen {
  engine::World* world = nullptr;
  // Points into the loaded scene, so a test that loads the scene again makes a new NameScreen.
  PlayerNameConfigScene* scene = nullptr;

  engine::InputField* field() const { return world->Find(kField)->GetComponent<engine::InputField>(); }
  engine::GameObject* Object(const std::string& path) const { return world->Find(path); }
  // False for a hidden object, for one under a hidden parent and also for a path that doesn't
  // exist, so a mistyped path would pass an EXPECT_FALSE.
  bool Shown(const std::string& path) const {
    engine::GameObject* o = world->Find(path);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& path) const { return world->Find(path)->GetComponent<engine::Text>()->text; }
  // Focuses the field and then sends an insert edit, the route typed characters take, so the
  // field's own rules apply; SetTextWithoutNotify, used further down, goes round them.
  void Type(const std::string& s) const {
    field()->ActivateInputField();
    field()->Apply({engine::TextEdit::Kind::Insert, s});
  }
};

// Uses EXPECT because it returns a value, so a failed load doesn't stop the calling test. No step
// is run here; the callers decide when the first frame comes.
NameScreen LoadNameScreen(engine::Engine& eng) {
  EXPECT_TRUE(eng.LoadSceneNow("ChangeNameScene"));
  NameScreen s{&eng.world(), eng.world().FindObjectOfType<PlayerNameConfigScene>()};
  EXPECT_NE(s.scene, nullptr);
  return s;
}

constexpr const char* kNonValid = "/CanvasName/Panel/panelNonValidName";
constexpr const char* kInUse = "/CanvasName/Panel/panelNameInUse";
constexpr const char* kCandidate = "/CanvasName/Panel/panelNameInUse/BlockingModal/Panel/textCandidateName";
constexpr const char* kFinal = "/CanvasName/Panel/finalName";
constexpr const char* kReason = "/CanvasName/Panel/panelNonValidName/BlockingModal/Panel/Body";

// ---- the rules ----------------------------------------------------------------------

class PlayerNameRules : public testsupport::EngineTest {};  // the word lists come from the assets

TEST_F(PlayerNameRules, ForbiddenWordsAreWholeFoldedWordsOfTheDeviceLanguageOnly) {
  struct Case {
    const char* word;
    SystemLanguage lang;
    bool profane;
  } cases[] = {
      {"puta", SystemLanguage::Spanish, true},
      {"cabrón", SystemLanguage::Spanish, true},
      {"cabron", SystemLanguage::Spanish, true},
      {"coño", SystemLanguage::Spanish, true},
      {"puta", SystemLanguage::English, false},
      {"puta", SystemLanguage::Other, false},
      {"fuck", SystemLanguage::English, true},
      {"fuck", SystemLanguage::Spanish, false},
      {"disputa", SystemLanguage::Spanish, false},        // no substring match
      {"PUTA", SystemLanguage::Spanish, true},            // case
      {"pútá", SystemLanguage::Spanish, true},            // accents the list does not have
      {"cono", SystemLanguage::Spanish, true},            // the ñ without its tilde
      {"p\u0443ta", SystemLanguage::Spanish, false},      // Cyrillic у reads as y
      {"\u0440ut\u0430", SystemLanguage::Spanish, true},  // Cyrillic р and а
      {"put4", SystemLanguage::Spanish, true},            // digits for letters
      {"cu1o", SystemLanguage::Spanish, true},            // 1 for l
      {"1mbecil", SystemLanguage::Spanish, true},         // 1 for i
      {"c4br0n", SystemLanguage::Spanish, true},
      {"puuuutaaa", SystemLanguage::Spanish, true},  // letters repeated
      {"pera", SystemLanguage::Spanish, false},      // "perra" with a letter less is a pear
      {"fuuuck", SystemLanguage::English, true},
      {"zupi", SystemLanguage::Spanish, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::IsProfaneWord(c.word, c.lang), c.profane) << c.word;
  // The underscores split this into "Soy", "la" and "put4", and the last folds to "puta".
  EXPECT_TRUE(Utils::HasProfaneWord("Soy_la_put4", SystemLanguage::Spanish)) << "words between punctuation";
  // Neither "pu" nor "ta" is a forbidden word; only the two joined are.
  EXPECT_TRUE(Utils::HasProfaneWord("pu ta", SystemLanguage::Spanish)) << "the name read as one word";
  // Contains the letters "puta" but not as a whole word, neither split nor joined.
  EXPECT_FALSE(Utils::HasProfaneWord("Ana Disputa", SystemLanguage::Spanish));
}

TEST_F(PlayerNameRules, TheSpanishListHasItsSize) {
  const auto& words = Utils::m_excludedWordsSpanish();
  // Pins the size, so that an entry lost or added by accident, such as by a badly read asset, is
  // noticed.
  EXPECT_EQ(words.size(), 304u);
  // UTF-8 writes accented letters and ñ with bytes from 0x80 up, so one such byte marks the word;
  // a word with two accents still counts once. The cast to unsigned matters where char is signed,
  // as those bytes would be negative there.
  size_t accented = 0;
  for (const std::string& w : words)
    accented += std::any_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  EXPECT_EQ(accented, 28u) << "words with accents or ñ";
}

TEST_F(PlayerNameRules, WordListsHoldOnlyLowerCaseSingleWords) {
  // A capital or a blank in a list entry could never match a checked word.
  for (const auto* list : {&Utils::m_excludedWordsSpanish(), &Utils::m_excludedWords()}) {
    // Guards the loop below, which would pass without checking anything on an empty list.
    EXPECT_GT(list->size(), 30u);
    for (const std::string& w : *list) {
      EXPECT_EQ(Utils::ToLower(w), w);
      EXPECT_EQ(Utils::SplitWords(w).size(), 1u) << w;
    }
  }
}

TEST_F(PlayerNameRules, FormatPlayerNameTable) {
  // The rows follow one path: "ANA GÓMEZ " with the marker loses the marker and the trailing
  // blank, then keeps only its first letter as a capital, giving "Ana gómez". Only the marker is
  // cut, never a real last character, so "x" gives "X" with or without it.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"ana" + kMarker, "Ana"},
      {"ANA GÓMEZ " + kMarker, "Ana gómez"},  // capitals inside, a trailing space
      {"  pepe  " + kMarker, "Pepe"},         // leading blanks do not hide the capital
      {"ñandú" + kMarker, "Ñandú"},
      {"élan VITAL" + kMarker, "Élan vital"},
      {kMarker, ""},
      {"x" + kMarker, "X"},
      // A name without the marker (the profile's) loses no character.
      {"Zupi_AB12cd34", "Zupi_ab12cd34"},
      {"x", "X"},
      {"A\u0301NGEL  DE  LUZ", "Ángel de luz"},  // composed as the service stores it, single spaces
      {"ΖΩΉ", "Ζωή"},
      {"дМИТРИЙ", "Дмитрий"},
      {"łUKASZ", "Łukasz"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::FormatPlayerName(c.in), c.out) << c.in;
}

TEST_F(PlayerNameRules, AVariantOfALongNameStillFits) {
  const std::string base(18, 'n');  // what the field lets a player type
  // One clash count for each variant shape. The suffixes are 3, 5 and 7 characters long, so a base
  // of 18 would grow to 21, 23 and 25.
  for (int clashes : {1, 6, 11}) {
    std::string v = PlayerNameConfigScene::MakeVariant(base, clashes);
    // Judged by the service's own rule, so a variant the screen offers is one the service accepts.
    EXPECT_EQ(zupi::backend::ReviewDisplayName(v).refusal, zupi::backend::NameRefusal::None) << v;
  }
}

TEST_F(PlayerNameRules, VariantsAddDigitsThenLettersThenDigits) {
  // A fixed seed makes the random variants the same in each run, so a failure can be repeated.
  engine::Random::InitState(7);
  const std::regex digits("Lola_[1-9][0-9]"), letters("Lola_[1-9][0-9][a-z]{2}"),
      more("Lola_[1-9][0-9][a-z]{2}[1-9][0-9]");
  for (int clashes = 1; clashes <= 15; ++clashes) {
    // The digits and letters are random, so each clash count is drawn many times.
    for (int k = 0; k < 30; ++k) {
      std::string v = PlayerNameConfigScene::MakeVariant("Lola", clashes);
      // Clashes 1 to 5 give a shape like Lola_42, 6 to 10 one like Lola_42ab and 11 to 15 one like
      // Lola_42ab37.
      const std::regex& want = clashes <= 5 ? digits : clashes <= 10 ? letters : more;
      ASSERT_TRUE(std::regex_match(v, want)) << clashes << ": " << v;
      // The patterns above would let 99 through, so it is ruled out separately. Letters stand
      // between the two numbers, so "99" can't come about by their digits meeting.
      EXPECT_EQ(v.find("99"), std::string::npos) << "numbers stay in 10..98: " << v;
    }
  }
}

// ---- the screen against a scripted backend ---------------------------------------------

class PlayerNameSceneTest : public testsupport::GameTest {
 protected:
  // Sets up a logged-in player with id "me". Look-up answers carry a playerId too: "me" means the
  // name is the player's own, another id means a clash. The Spanish locale selects the Spanish
  // word list.
  void SetUp() override {
    GameTest::SetUp();
    fake = &testsupport::FakeBackend::Install();
    P::m_isLoginOk = true;
    P::playerId = "me";
    P::playerName = "Zupi_ab12cd34";
    P::dateTimeFirstRunVersion = 1;
    engine::Culture::SetForTests("es_ES.UTF-8");
  }
  // Undoes the process-wide settings a test may have changed, before the base takes the engine
  // down. gtest runs TearDown even after a failed ASSERT, so the platform override is cleared here
  // and not at the end of the tests that set it.
  void TearDown() override {
    engine::Culture::Reset();
    engine::Input::ClearPlatformOverride();
    engine::backend::Connection::Close();
    GameTest::TearDown();
  }
  bool Drain() { return engine::backend::Connection::Drain(10); }
  // The names looked up so far, in the order they were asked. Opening the screen makes a look-up
  // of its own, so tests remember the size first and count from there.
  std::vector<std::string> LookedUp() const {
    std::vector<std::string> names;
    for (const auto& r : fake->Requests("account-by-name")) names.push_back(r.body.value("displayName", ""));
    return names;
  }
  // The names sent to the service to be stored, as opposed to those merely looked up.
  std::vector<std::string> Submitted() const {
    std::vector<std::string> names;
    for (const auto& r : fake->Requests("display-name")) names.push_back(r.body.value("displayName", ""));
    return names;
  }
  // The scene started, with the look-up of the player's own avatar answered.
  NameScreen Open() {
    NameScreen s = LoadNameScreen(*eng);
    Step();
    Drain();
    Step();
    return s;
  }
  // Makes each name free until another answer is set: the 404 with AccountNotFound is how the
  // service says that nobody has it.
  void NotFound() { fake->Answer("account-by-name", {{"error", {{"code", 1001}, {"name", "AccountNotFound"}}}}, 404); }
  testsupport::FakeBackend* fake = nullptr;
};

TEST_F(PlayerNameSceneTest, AFreeNameIsNormalisedStoredAndSubmitted) {
  NotFound();
  NameScreen s = Open();
  size_t before = LookedUp().size();
  s.Type("ANA gÓmez ");
  s.scene->CheckSelectedName();
  ASSERT_TRUE(Drain());
  ASSERT_EQ(LookedUp().size(), before + 1);
  EXPECT_EQ(LookedUp().back(), "Ana gómez");
  EXPECT_EQ(P::playerName, "Ana gómez");
  // Compares the whole list, so a second submission would fail as well as a wrong name.
  EXPECT_EQ(Submitted(), std::vector<std::string>{"Ana gómez"});
  EXPECT_TRUE(s.Shown(kFinal));
  EXPECT_EQ(s.TextOf(kFinal), "Ana gómez");
  EXPECT_FALSE(s.Shown(kField));
  EXPECT_FALSE(s.Shown(kNonValid));
}

TEST_F(PlayerNameSceneTest, RefusedNamesAskNothingAndKeepTheName) {
  // The logged word is the typed one in lower case, not its folded form: "PÚT4" matches "puta" but
  // is logged as "pút4".
  struct Case {
    const char* locale;
    const char* typed;
    const char* logged;  // empty: not refused
  } cases[] = {
      {"es_ES.UTF-8", "Hola PUTA", "Palabra no permitida [puta]"},
      {"es_ES.UTF-8", "Hola P\u00DAT4", "Palabra no permitida [pút4]"},
      {"es_ES.UTF-8", "el  CaBrÓn feliz", "Palabra no permitida [cabrón]"},
      {"en_US.UTF-8", "big Fuck", "Palabra no permitida [fuck]"},
      {"fr_FR.UTF-8", "Hola PUTA", ""},  // no list for French devices
      {"es_ES.UTF-8", "Ana\u202Eoloz", "Carácter no permitido"},
      {"fr_FR.UTF-8", "\u2067Ana", "Carácter no permitido"},
  };
  NotFound();
  for (const Case& c : cases) {
    engine::Culture::SetForTests(c.locale);
    P::playerName = "Zupi_ab12cd34";
    // The log and the profile name start afresh in each case, so nothing from the case before can
    // satisfy the checks.
    engine::Log::ClearCaptured();
    NameScreen s = Open();
    // The fake lives through all the cases and its requests pile up, so only the difference
    // counts.
    size_t asked = LookedUp().size(), submitted = Submitted().size();
    s.Type(c.typed);
    s.scene->CheckSelectedName();
    Drain();
    bool refused = *c.logged != 0;
    EXPECT_EQ(s.Shown(kNonValid), refused) << c.typed;
    if (refused) {
      EXPECT_TRUE(engine::Log::Contains(c.logged)) << c.typed;
      EXPECT_TRUE(engine::Log::Contains("Imposible encontrar un nombre")) << c.typed;
      EXPECT_EQ(LookedUp().size(), asked) << c.typed;
      EXPECT_EQ(Submitted().size(), submitted) << c.typed;
      EXPECT_EQ(P::playerName, "Zupi_ab12cd34") << c.typed;
    } else {
      // With no word list for the language the name is taken, still normalised: "Hola PUTA"
      // becomes "Hola puta".
      EXPECT_EQ(P::playerName, "Hola puta") << c.typed;
    }
  }
}

// The service's table of names, through the screen: what the service would
// refuse is refused before it is asked, and the panel says why in Spanish.
TEST_F(PlayerNameSceneTest, TheServicesNameTableIsJudgedAlikeBeforeSending) {
  using zupi::backend::NameRefusal;
  NotFound();
  for (const auto& c : zupi::backend::testing::DisplayNameCases()) {
    if (c.refusal == NameRefusal::Empty) continue;  // nothing typed checks the current name again
    // An accepted name replaces the profile's, so it is put back before each row; otherwise a
    // refusal couldn't be told from the name kept by it.
    P::playerName = "Zupi_ab12cd34";
    NameScreen s = Open();
    size_t asked = LookedUp().size();
    // Set as pasted: the field's own length limit is not what is tested.
    s.field()->SetTextWithoutNotify(c.name);
    s.scene->CheckSelectedName();
    Drain();
    bool refused = c.refusal != NameRefusal::None;
    EXPECT_EQ(s.Shown(kNonValid), refused) << c.why << ": " << c.name;
    if (refused) {
      EXPECT_EQ(LookedUp().size(), asked) << c.why;
      // The panel must give the reason for this very refusal, not just a general one.
      EXPECT_EQ(s.TextOf(kReason), Utils::RefusalMessage(c.refusal)) << c.why;
      EXPECT_EQ(P::playerName, "Zupi_ab12cd34") << c.why;
    } else {
      EXPECT_EQ(P::playerName, Utils::FormatPlayerName(c.name)) << c.why;
    }
  }
}

TEST_F(PlayerNameSceneTest, NothingTypedChecksTheCurrentNameWhole) {
  // The player's own account has the name: that is no clash.
  fake->Answer("account-by-name", {{"playerId", "me"}, {"displayName", "Zupi_ab12cd34"}});
  for (const char* typed : {"", "   "}) {
    NameScreen s = Open();
    size_t asked = LookedUp().size();
    // Blanks only count as nothing typed, just like the empty string.
    s.Type(typed);
    s.scene->CheckSelectedName();
    ASSERT_TRUE(Drain());
    ASSERT_EQ(LookedUp().size(), asked + 1) << "one look-up, no variants";
    EXPECT_EQ(LookedUp().back(), "Zupi_ab12cd34") << "no character cut off";
    EXPECT_EQ(P::playerName, "Zupi_ab12cd34");
    // Both rounds submit and the list keeps growing, so only its last entry belongs to this round.
    EXPECT_EQ(Submitted().back(), "Zupi_ab12cd34");
    EXPECT_FALSE(s.Shown(kInUse));
  }
}

TEST_F(PlayerNameSceneTest, ClashesTryTheVariantSequenceAndRefuseAfterMaxTries) {
  // A standing answer: whatever name is asked for belongs to another player, so no variant can
  // succeed.
  fake->Answer("account-by-name", {{"playerId", "someone-else"}, {"displayName", "x"}});
  NameScreen s = Open();
  size_t asked = LookedUp().size();
  s.Type("Lola");
  s.scene->CheckSelectedName();
  ASSERT_TRUE(Drain());
  std::vector<std::string> names = LookedUp();
  // Drops the look-ups made while the screen opened, so that names[0] is the typed name. The cast
  // gives the iterator the signed offset it expects.
  names.erase(names.begin(), names.begin() + static_cast<long>(asked));
  // The typed name, then one variant after each clash until the 15th.
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names[0], "Lola");
  const std::regex digits("Lola_\\d\\d"), letters("Lola_\\d\\d[a-z]{2}"), more("Lola_\\d\\d[a-z]{2}\\d\\d");
  // names[clash] is the variant made after that many clashes: names[5] is the last with digits
  // only, names[6] the first with letters. The typed name and 14 variants make the 15 look-ups,
  // and the 15th clash ends the search.
  for (int clash = 1; clash < 15; ++clash) {
    const std::regex& want = clash <= 5 ? digits : clash <= 10 ? letters : more;
    EXPECT_TRUE(std::regex_match(names[static_cast<size_t>(clash)], want)) << clash << ": " << names[clash];
  }
  EXPECT_TRUE(s.Shown(kNonValid));
  EXPECT_FALSE(s.Shown(kInUse));
  EXPECT_EQ(P::playerName, "Zupi_ab12cd34");
  EXPECT_TRUE(Submitted().empty());
  // The search is really over and not left waiting for an answer.
  EXPECT_FALSE(s.scene->checking());
}

TEST_F(PlayerNameSceneTest, AFreeVariantIsOfferedAndTakenOnlyWhenAccepted) {
  NotFound();
  NameScreen s = Open();
  // Set after Open(), whose own look-up would otherwise use it up. "Lola" gets this one clash, and
  // the first variant then meets the standing "not found" and is free.
  fake->AnswerOnce("account-by-name", {{"playerId", "someone-else"}, {"displayName", "Lola"}});
  s.Type("Lola");
  s.scene->CheckSelectedName();
  ASSERT_TRUE(Drain());
  ASSERT_TRUE(s.Shown(kInUse));
  std::string offered = s.TextOf(kCandidate);
  // The digits are random, so the test keeps the offered name and compares the later steps with
  // it.
  EXPECT_TRUE(std::regex_match(offered, std::regex("Lola_\\d\\d"))) << offered;
  EXPECT_TRUE(engine::Log::Contains("NombreOcupado"));
  EXPECT_EQ(P::playerName, "Zupi_ab12cd34") << "nothing taken yet";
  EXPECT_TRUE(Submitted().empty());

  // Only now are the profile, the service and the final label given the offered name.
  s.scene->ChangeName();  // the panel's accept button
  ASSERT_TRUE(Drain());
  EXPECT_EQ(P::playerName, offered);
  EXPECT_EQ(Submitted(), std::vector<std::string>{offered});
  EXPECT_FALSE(s.Shown(kInUse));
  EXPECT_EQ(s.TextOf(kFinal), offered);
}

TEST_F(PlayerNameSceneTest, OfflineTheTypedNameIsTakenLocally) {
  P::m_isLoginOk = false;
  // Loaded without Open(), which is there for the avatar look-up; without a login there must be no
  // request of any kind.
  NameScreen s = LoadNameScreen(*eng);
  s.Type("rocky");
  s.scene->CheckSelectedName();
  Drain();
  EXPECT_EQ(P::playerName, "Rocky");
  EXPECT_TRUE(s.Shown(kFinal));
  EXPECT_TRUE(fake->Requests().empty()) << "no backend call without a login";
}

TEST_F(PlayerNameSceneTest, LeavingStoresTheAvatarTheCarouselShows) {
  fake->Answer("account-by-name", {{"playerId", "me"}, {"displayName", "Zupi_ab12cd34"}, {"avatarUrl", "avatar05"}});
  NameScreen s = Open();
  auto* carousel = s.Object("/CanvasName/Panel/AvatarScroller")->GetComponent<engine::ScrollRect>();
  ASSERT_NE(carousel->closestItem(), nullptr);
  // The shown avatar comes from the avatarUrl in the look-up's answer.
  EXPECT_EQ(carousel->closestItem()->name, "avatar05") << "starts on the player's avatar";

  // The index counts from 0, so item 2 is avatar03.
  carousel->SnapTo(2, true);
  Step();
  // Leaving is what sends the avatar. The steps and the drain let the scene change and the request
  // finish before both are checked.
  s.scene->GoBack();
  Step();
  ASSERT_TRUE(Drain());
  auto avatar = fake->Requests("avatar");
  ASSERT_EQ(avatar.size(), 1u);
  EXPECT_EQ(avatar[0].body.value("avatarUrl", ""), "avatar03");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(PlayerNameSceneTest, LeavingWithoutTouchingTheCarouselKeepsTheAvatar) {
  fake->Answer("account-by-name", {{"playerId", "me"}, {"displayName", "Zupi_ab12cd34"}, {"avatarUrl", "avatar05"}});
  NameScreen s = Open();
  auto* carousel = s.Object("/CanvasName/Panel/AvatarScroller")->GetComponent<engine::ScrollRect>();
  ASSERT_EQ(carousel->closestItem()->name, "avatar05");
  s.scene->GoBack();
  Step();
  Drain();
  // gtest evaluates the streamed message only when the check fails, and then there is a first
  // request to print.
  EXPECT_TRUE(fake->Requests("avatar").empty()) << fake->Requests("avatar")[0].body.dump();
}

// ---- the on-screen keyboard -------------------------------------------------------------

class ScreenKeyboardTest : public PlayerNameSceneTest {
 protected:
  // Presses a key by its path under the field and runs a frame so the press takes effect. The
  // ASSERT leaves only this helper, not the test that called it.
  void Press(const std::string& key) {
    ASSERT_TRUE(engine::UiSystem::Ensure().Press(std::string(kField) + "/Keyboard/Keys/" + key)) << key;
    Step();
  }
  ScreenKeyboard* Keyboard() { return world().FindObjectOfType<ScreenKeyboard>(); }
};

TEST_F(ScreenKeyboardTest, APhoneTypesThroughItAndNoCharacterIsLost) {
  // Set before the scene loads, so the keyboard sees a phone from its first frame.
  engine::Input::SetPlatformOverride(engine::RuntimePlatform::Android);
  NotFound();
  NameScreen s = LoadNameScreen(*eng);
  Step();
  EXPECT_FALSE(Keyboard()->isOpen());
  ASSERT_TRUE(engine::UiSystem::Ensure().Press(kField));
  Step();
  ASSERT_TRUE(Keyboard()->isOpen()) << "opens with the focus";
  EXPECT_FALSE(s.Shown(std::string(kField) + "/btnTeclado")) << "no toggle on a phone";
  // Step by step the text is Ñ, Ño, Ñop, Ño after the backspace, then Ñol, Ñola, a blank and the
  // 7. The key is a small ñ; the capital comes from the shift that is on at the start.
  for (const char* k : {"Row2/Key_ñ", "Row1/Key_o", "Row1/Key_p", "Row3/KeyBackspace", "Row2/Key_l", "Row2/Key_a",
                        "Row4/KeySpace", "Row0/Key_7"})
    Press(k);
  EXPECT_TRUE(s.field()->isFocused()) << "keys keep the field's focus";
  EXPECT_EQ(s.field()->text, "Ñola 7") << "shift only for the first letter";
  // The displayed text ends with the marker while the field's own text, checked above, does not.
  EXPECT_EQ(s.TextOf(std::string(kField) + "/Text Area/Text"), "Ñola 7" + kMarker);
  Press("Row4/KeyDone");
  EXPECT_FALSE(s.field()->isFocused());
  EXPECT_FALSE(Keyboard()->isOpen());

  s.scene->CheckSelectedName();
  ASSERT_TRUE(Drain());
  // Cutting off a last character in place of the marker would leave "Ñola" here.
  EXPECT_EQ(P::playerName, "Ñola 7") << "the last typed character is kept";
}

TEST_F(ScreenKeyboardTest, AFieldWithoutEndMarkerLosesNothingEither) {
  NotFound();
  NameScreen s = LoadNameScreen(*eng);
  // Switched off before typing, so the marker is never added and nothing at the end may be cut.
  s.field()->appendEndMarker = false;
  s.Type("Rex");
  Step();
  s.scene->CheckSelectedName();
  ASSERT_TRUE(Drain());
  EXPECT_EQ(P::playerName, "Rex");
}

TEST_F(ScreenKeyboardTest, ADesktopOpensItOnlyFromTheToggle) {
  NameScreen s = LoadNameScreen(*eng);
  Step();
  ASSERT_TRUE(engine::UiSystem::Ensure().Press(kField));
  Step();
  // Pressing the field focuses it on a desktop too; only the opening of the keyboard differs from
  // a phone.
  EXPECT_TRUE(s.field()->isFocused());
  EXPECT_FALSE(Keyboard()->isOpen()) << "the physical keyboard types on a desktop";
  ASSERT_TRUE(engine::UiSystem::Ensure().Press(std::string(kField) + "/btnTeclado"));
  Step();
  EXPECT_TRUE(Keyboard()->isOpen());
  // Pressing the toggle must not count as pressing elsewhere, which would end the edit and close
  // the keyboard again.
  EXPECT_TRUE(s.field()->isFocused());
  Press("Row1/Key_q");
  EXPECT_EQ(s.field()->text, "Q");
  // Pressing elsewhere ends the edit and closes it.
  ASSERT_TRUE(engine::UiSystem::Ensure().Press("/CanvasName/Panel/AvatarScroller/Content/avatar02"));
  Step();
  EXPECT_FALSE(s.field()->isFocused());
  EXPECT_FALSE(Keyboard()->isOpen());
}

// ---- from the menu to the leaderboard, against the in-process service --------------------

class PlayerNameOnlineTest : public testsupport::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    engine::Culture::SetForTests("es_ES.UTF-8");
  }
  // The culture is reset before the base fixture shuts down, in the reverse order of SetUp.
  void TearDown() override {
    engine::Culture::Reset();
    OnlineTest::TearDown();
  }
};

TEST_F(PlayerNameOnlineTest, ANameTakenByAnotherPlayerEndsAsAVariantOnTheLeaderboard) {
  // Another account takes "Lola" directly at the service, before this player logs in, so the clash
  // is real and not scripted.
  nlohmann::json other = service->Login("device-lola", true, false);
  service->ChangeDisplayName(other["playerId"], "Lola");
  ASSERT_TRUE(LoginAs("device-me"));
  P::dateTimeFirstRunVersion = 1;
  P::playerName = "Zupi_me";

  ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
  world().FindObjectOfType<MenuFunctionallity>()->ChangePlayerNameScene();
  Step(2);
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "ChangeNameScene");
  // Built by hand, because the menu has already loaded the scene and LoadNameScreen would load it
  // a second time.
  NameScreen s{&world(), world().FindObjectOfType<PlayerNameConfigScene>()};
  Drain();
  s.Type("LOLA");  // clashes with "Lola": the service folds case
  s.scene->CheckSelectedName();
  // By the end of the drain both look-ups are done: the clash on the typed name and the one that
  // finds a variant free.
  ASSERT_TRUE(Drain());
  ASSERT_TRUE(s.Shown(kInUse));
  std::string offered = s.TextOf(kCandidate);
  s.scene->ChangeName();
  ASSERT_TRUE(Drain());
  // Asks the service itself: the offered name must now belong to this player's account, not just
  // stand in the local profile.
  EXPECT_EQ(service->FindAccountByName(offered)["playerId"], P::playerId.value_or(""));

  // Back in the menu the options show it, and a run puts it on the board.
  s.scene->GoBack();
  Step(2);
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
  world().FindObjectOfType<MenuFunctionallity>()->ShowModalOptions();
  EXPECT_EQ(world().FindByName("NombreTMP")->GetComponent<engine::Text>()->text, offered);
  std::string runId;
  // The id arrives in a callback that writes to the local runId, so the drain below must finish
  // before the id is used.
  Backend::StartRun([&](const nlohmann::json& r) { runId = r.value("runId", ""); });
  ASSERT_TRUE(Drain());
  // Lets the run last the 20 s that timePlayed reports below.
  RunFor(20);
  Backend::ExecuteCloudScript("UpdatePartidaData", {{"date", "2026.12.25"},
                                                    {"timePlayed", 20},
                                                    {"numEnemiesKills", 0},
                                                    {"points", 900},
                                                    {"height", 30},
                                                    {"runId", runId}});
  ASSERT_TRUE(Drain());
  nlohmann::json rows = service->ReadLeaderboard(zupi::backend::kMainLeaderboard, 0, 10)["rows"];
  // One row only: the other player has an account and a name but never finished a run.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["displayName"], offered);
}

}  // namespace
