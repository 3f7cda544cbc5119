// The gallery scene loads and answers scripted presses.
#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

// Each press is followed by at least one frame before its effect is read.
TEST_F(UiTest, GalleryAnswersPressesByPath) {
  ASSERT_TRUE(eng->LoadSceneNow("UiGallery"));
  // The scene is loaded by name, not through Build, so the fixture's ui pointer has to be set here
  // for the queued text below.
  ui = engine::UiSystem::Current();
  ASSERT_NE(ui, nullptr);
  Step();
  auto* status = Get<engine::Text>("/Canvas/Panel/Status");
  EXPECT_TRUE(engine::Input::InjectPress("Canvas/Panel/btnJugar"));
  Step();
  // Only the part that matters is searched for, so the rest of the message may change.
  EXPECT_NE(status->text.find("+250"), std::string::npos);
  EXPECT_TRUE(engine::Input::InjectPress("Canvas/Panel/btnTienda"));
  Step();
  EXPECT_TRUE(Find("/Canvas/Shop")->activeSelf());
  EXPECT_TRUE(engine::Input::InjectPress("Canvas/Shop/Window/btnCerrar"));
  Step();
  EXPECT_FALSE(Find("/Canvas/Shop")->activeSelf());
  EXPECT_TRUE(engine::Input::InjectPress("Canvas/Panel/AvatarScroller/Content/alubia"));
  // The scroller gets a second, not one frame, to bring the chosen item to its middle.
  RunFor(1);
  EXPECT_EQ(Get<engine::ScrollRect>("/Canvas/Panel/AvatarScroller")->closestItem()->name, "alubia");
  EXPECT_EQ(Get<engine::Text>("/Canvas/Panel/AvatarLabel")->text, "Elegido: <b>Alubia</b>");
  EXPECT_TRUE(engine::Input::InjectPress("Canvas/Panel/newNameFieldTMP"));
  Step();
  auto* field = Get<engine::InputField>("/Canvas/Panel/newNameFieldTMP");
  EXPECT_TRUE(field->isFocused());
  ui->QueueText("Peña");
  // Queued after the text, so that the name is complete when it is submitted in the same frame.
  ui->QueueEdit({engine::TextEdit::Kind::Submit, {}});
  Step();
  EXPECT_EQ(status->text, "Nombre: <b>Peña</b>");
}

}  // namespace
}  // namespace uitest
