/*
 * Fills a list of achievement rows from the profile each time the panel is enabled. OnEnable first
 * records what has newly been earned, then pushes to the service, and only then refreshes, so the
 * rows show the updated state. Refresh pairs row i with achievement i, and Fill finds the parts of
 * a row by child path.
 */
#include "frontend/LogrosPanel.h"

#include "online/LogrosSync.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "profile/Logros.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using P = ProfsAndPrefs;

constexpr engine::Color kEarnedRow{1, 0.95f, 0.77f, 1};
constexpr engine::Color kOpenRow{1, 0.97f, 0.92f, 1};
// A medal not earned yet is shown faded.
constexpr engine::Color kOpenMedal{1, 1, 1, 0.45f};

// Gives null when the child or its component is missing; callers then skip that part, so a
// template may leave it out.
template <typename T>
T* ChildComponent(engine::GameObject& row, const char* path) {
  engine::GameObject* child = row.FindChild(path);
  return child ? child->GetComponent<T>() : nullptr;
}

void SetText(engine::GameObject& row, const char* path, const std::string& text) {
  if (auto* t = ChildComponent<engine::Text>(row, path)) t->SetText(text);
}

}  // namespace

void LogrosPanel::Fields(engine::FieldList& f) {
  f("list", &LogrosPanel::list)("rowTemplate", &LogrosPanel::rowTemplate)("summary", &LogrosPanel::summary);
}

void LogrosPanel::OnEnable() {
  if (Logros::CheckEarned(Logros::Now()).size()) P::Save();
  LogrosSync::Push();
  Refresh();
}

void LogrosPanel::Refresh() {
  if (m_rows.empty()) MakeRows();
  const auto& all = Logros::All();
  for (size_t i = 0; i < all.size() && i < m_rows.size(); ++i)
    if (engine::GameObject* row = m_rows[i].get()) Fill(*row, all[i]);
  if (summary) summary->SetText(SummaryText(static_cast<int>(P::logros.earned.size()), static_cast<int>(all.size())));
}

void LogrosPanel::MakeRows() {
  // With either reference unset m_rows stays empty, Refresh fills nothing, and the next opening
  // tries again.
  if (!list || !rowTemplate) return;
  for (size_t i = 0; i < Logros::All().size(); ++i) {
    engine::GameObject* row = engine::Instantiate(rowTemplate.get(), list.get());
    row->SetActive(true);
    m_rows.emplace_back(row);
  }
}

void LogrosPanel::Fill(engine::GameObject& row, const LogroDef& d) const {
  const LogroEarned* earned = P::logros.Find(d.id);
  // An earned row counts as complete whatever the current progress would be, so its bar is full
  // even though it is hidden below.
  int progress = earned ? d.target : Logros::Progress(d);
  if (auto* back = row.GetComponent<engine::Image>()) back->color = earned ? kEarnedRow : kOpenRow;
  if (auto* icon = ChildComponent<engine::Image>(row, "Icon")) {
    icon->sprite = engine::SpriteLibrary::Get(d.Icon());
    icon->color = earned ? engine::Color::White() : kOpenMedal;
  }
  SetText(row, "Title", engine::Texts::spanish() ? d.title : d.titleEn);
  SetText(row, "Description", DescriptionText(d));
  SetText(row, "Progress", earned ? EarnedText(earned->earnedAt) : ProgressText(d, progress));
  if (engine::GameObject* bar = row.FindChild("Bar")) bar->SetActive(!earned);
  // The right anchor is the share done: 37 of 100 puts it at 0.37 of the bar's width. A target of
  // 0 gives 0 instead of a division by zero.
  if (auto* fill = ChildComponent<engine::RectTransform>(row, "Bar/Fill"))
    fill->anchorMax.x = d.target > 0 ? static_cast<float>(progress) / static_cast<float>(d.target) : 0.f;
}

std::string LogrosPanel::ProgressText(const LogroDef& d, int progress) {
  return std::to_string(progress) + " / " + std::to_string(d.target);
}

std::string LogrosPanel::EarnedText(int64_t earnedAt) {
  return engine::Tr("Conseguido el {}", {Logros::EarnedDate(earnedAt)});
}

std::string LogrosPanel::DescriptionText(const LogroDef& d) {
  const std::string& description = engine::Texts::spanish() ? d.description : d.descriptionEn;
  // One reward is named at most: a row with both Diamantitos and an item mentions only the
  // Diamantitos.
  if (d.rewardDiamantitos > 0)
    return description + " " + engine::Tr("Premio: {} Diamantitos.", {std::to_string(d.rewardDiamantitos)});
  if (!d.rewardItem.empty()) return description + " " + engine::Tr("Premio: un sombrero.");
  return description;
}

std::string LogrosPanel::SummaryText(int earned, int total) {
  return engine::Tr("{} de {} conseguidos", {std::to_string(earned), std::to_string(total)});
}

ZUPI_REGISTER(LogrosPanel)

}  // namespace zupi
