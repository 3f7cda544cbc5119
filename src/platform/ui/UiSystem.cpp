/*
 * SDL's event watch only queues typed text and wheel turns, and BeginFrame empties those queues
 * and turns one pointer reading into events. ProcessPointer compares the reading with the last
 * frame's to find presses and releases, and passes data_ to every handler. The receiver of an
 * event is the nearest object, from the one hit upwards, that handles it. Handlers may destroy
 * objects, load scenes or move the selection, so targets are kept as Refs and read again after
 * calls.
 */
#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Does not own the instance; the constructor sets it and the destructor clears it.
UiSystem* g_ui = nullptr;

// The first enabled component of an object implementing H.
template <class H>
bool HasHandler(GameObject* o) {
  for (const auto& c : o->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

// The first object from `start` up the hierarchy that handles H.
template <class H>
GameObject* HandlerUp(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent())
    if (HasHandler<H>(o)) return o;
  return nullptr;
}

// Calls every enabled handler of one object (over a snapshot: a handler may add components).
template <class H, class F>
void Send(GameObject* o, F&& call) {
  if (!o) return;
  // Each entry is checked again just before its call, because an earlier handler may have
  // destroyed or disabled it. Components added during the calls wait for the next event.
  std::vector<Ref<Component>> list;
  for (const auto& c : o->components()) list.push_back(c.get());
  for (const Ref<Component>& r : list) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (H* h = dynamic_cast<H*>(c)) call(*h);
  }
}

// Everything `over` is inside of, deepest first.
std::vector<GameObject*> ChainOf(GameObject* over) {
  std::vector<GameObject*> out;
  for (GameObject* o = over; o; o = o->parent()) out.push_back(o);
  return out;
}

bool Contains(const std::vector<GameObject*>& list, GameObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

UiSystem::UiSystem() {
  g_ui = this;
  // SDL runs the watch on whichever thread adds the event, so WatchEvent touches nothing but the
  // queues behind editMutex_.
  SDL_AddEventWatch(&UiSystem::WatchEvent, this);
  Input::SetPressHandler([this](const std::string& path) { return Press(path); });
}

UiSystem::~UiSystem() {
  // The watch and the press handler both hold a bare this, so both must be gone before the members
  // are.
  SDL_DelEventWatch(&UiSystem::WatchEvent, this);
  if (textInputOn_) SDL_StopTextInput();
  Input::SetPressHandler({});
  if (g_ui == this) g_ui = nullptr;
}

UiSystem* UiSystem::Current() { return g_ui; }

UiSystem& UiSystem::Ensure() {
  if (g_ui) return *g_ui;
  Engine* e = Engine::Current();
  if (e) return e->AddSystem<UiSystem>();
  // Without an engine (tools): a process-wide instance.
  static UiSystem loose;
  return loose;
}

// No exit, up or deselect events are sent. wasDown_ stays, so a finger held across the load makes
// no new press, and lifting it clicks nothing because press_ is empty.
void UiSystem::SceneLoaded(const std::string&) {
  // Nothing of the old scene stays pressed, hovered or selected.
  selected_ = nullptr;
  press_ = nullptr;
  drag_ = nullptr;
  hovered_.clear();
  data_ = {};
}

// ---- typed text -------------------------------------------------------------------

int UiSystem::WatchEvent(void* self, SDL_Event* e) {
  auto* ui = static_cast<UiSystem*>(self);
  if (e->type == SDL_TEXTINPUT) {
    ui->QueueEdit({TextEdit::Kind::Insert, e->text.text});
  } else if (e->type == SDL_MOUSEWHEEL) {
    // A flipped wheel reports reversed values, and multiplying by -1 turns them back: 2 notches
    // reported as -2 count as 2.
    float flip = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
    ui->QueueWheel({e->wheel.preciseX * flip, e->wheel.preciseY * flip});
  } else if (e->type == SDL_KEYDOWN) {
    // SDL repeats the key-down event while a key is held, so holding backspace queues one edit per
    // repeat.
    switch (e->key.keysym.sym) {
      case SDLK_BACKSPACE:
        ui->QueueEdit({TextEdit::Kind::Backspace, {}});
        break;
      case SDLK_DELETE:
        ui->QueueEdit({TextEdit::Kind::Delete, {}});
        break;
      case SDLK_LEFT:
        ui->QueueEdit({TextEdit::Kind::Left, {}});
        break;
      case SDLK_RIGHT:
        ui->QueueEdit({TextEdit::Kind::Right, {}});
        break;
      case SDLK_HOME:
        ui->QueueEdit({TextEdit::Kind::Home, {}});
        break;
      case SDLK_END:
        ui->QueueEdit({TextEdit::Kind::End, {}});
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        ui->QueueEdit({TextEdit::Kind::Submit, {}});
        break;
      default:
        break;
    }
  }
  // SDL ignores what an event watch returns; the event stays in its queue either way.
  return 1;
}

void UiSystem::QueueEdit(TextEdit e) {
  std::lock_guard<std::mutex> lock(editMutex_);
  edits_.push_back(std::move(e));
}

void UiSystem::QueueWheel(Vector2 notches) {
  std::lock_guard<std::mutex> lock(editMutex_);
  // Turns between two frames add up to one scroll event; +1 and -1 cancel out and send none.
  wheel_ += notches;
}

void UiSystem::HandleWheel(GameObject* over) {
  Vector2 wheel;
  {
    // The lock covers only the copy, so a scroll handler can queue more input without a deadlock.
    std::lock_guard<std::mutex> lock(editMutex_);
    wheel = wheel_;
    wheel_ = {};
  }
  // Set even when zero, so that the last turn does not linger in pointer().
  data_.scrollDelta = wheel;
  if (wheel.x == 0 && wheel.y == 0) return;
  if (GameObject* target = HandlerUp<IScrollHandler>(over))
    Send<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data_); });
}

void UiSystem::DeliverTextEdits() {
  std::vector<TextEdit> edits;
  {
    std::lock_guard<std::mutex> lock(editMutex_);
    edits.swap(edits_);
  }
  GameObject* sel = selected_.get();
  InputField* field = sel ? sel->GetComponent<InputField>() : nullptr;
  for (const TextEdit& e : edits) {
    // Asked before each edit, since applying one may end the focus; the rest of the batch is then
    // dropped, not kept for the next field.
    if (!field || !field->isFocused()) break;  // keys typed into nothing
    field->Apply(e);
  }
  // The edits may have changed the selection, so it is read again before deciding whether SDL
  // should send text.
  sel = selected_.get();
  field = sel ? sel->GetComponent<InputField>() : nullptr;
  bool want = field && field->isFocused();
  if (want != textInputOn_) {
    textInputOn_ = want;
    if (want)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

// ---- selection --------------------------------------------------------------------

void UiSystem::SetSelected(GameObject* o) {
  GameObject* old = selected_.get();
  if (old == o) return;
  // Changed before either event goes out, so that OnDeselect already sees the new selection. If it
  // selects something else, that choice stands and o gets no OnSelect.
  selected_ = o;
  if (old) Send<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (o && selected_.get() == o) Send<ISelectHandler>(o, [](ISelectHandler& h) { h.OnSelect(); });
}

// ---- pointer ----------------------------------------------------------------------

Graphic* UiSystem::RaycastAll(Vector2 screen) const {
  auto canvases = Canvas::RootCanvases();
  // Walked from the end: a later canvas takes the pointer before an earlier one.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (Graphic* g = (*it)->Raycast(screen)) return g;
  return nullptr;
}

PointerSample UiSystem::ReadPointer() {
  if (!pointerQueue_.empty()) {
    lastQueued_ = pointerQueue_.front();
    pointerQueue_.pop_front();
  }
  // Once a reading has been queued, Input is no longer asked. Down and up queued together make a
  // press in one frame and a release in the next.
  if (lastQueued_) return *lastQueued_;
  PointerSample s;
  if (Input::touchCount() > 0) {
    Touch t = Input::GetTouch(0);
    s.present = true;
    // A finger just lifted is still present but not down, so the release has a position to be
    // delivered at.
    s.down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    s.position = t.position;
    s.hovers = !Input::isMobilePlatform();
    return s;
  }
  if (!Input::isMobilePlatform()) {
    s.present = true;
    s.hovers = true;
    s.position = Input::mousePosition();
    s.down = false;
  }
  return s;
}

void UiSystem::BeginFrame() {
  // Edits go in before the layout, so the hit test below works on rectangles that already reflect
  // the new text.
  DeliverTextEdits();
  Canvas::ForceUpdateCanvases();
  ProcessPointer(ReadPointer());
  RunQueuedPresses();
  DeliverTextEdits();  // a press may have moved the focus
  Input::MarkPointerOverUI(overUI_);
}

void UiSystem::ProcessPointer(const PointerSample& s) {
  Graphic* hit = s.present ? RaycastAll(s.position) : nullptr;
  GameObject* over = hit ? hit->gameObject() : nullptr;
  bool pressed = s.down && !wasDown_;
  bool released = !s.down && wasDown_;
  // Taken before the position is overwritten: from (100, 200) to (110, 195) the delta is (10, -5).
  data_.delta = s.present ? s.position - data_.position : Vector2{};
  if (s.present) data_.position = s.position;
  data_.pointerEnter = over;

  // Hover comes first, so an element hears enter before down, and a release still finds it
  // hovered.
  UpdateHover(over);
  if (pressed) HandlePress(over);
  if (s.down) HandleDrag();
  if (released) HandleRelease(over);
  HandleWheel(s.present ? over : nullptr);
  if (released && !s.hovers) UpdateHover(nullptr);
  if (!s.present) UpdateHover(nullptr);
  wasDown_ = s.down;
  // A finger that came down on the interface belongs to it until it lifts.
  overUI_ = over != nullptr || ((s.down || released) && pressOnUI_);
  // Cleared only after overUI_ is worked out, so the frame of the release still counts as the
  // interface's.
  if (!s.down) pressOnUI_ = false;
}

void UiSystem::HandlePress(GameObject* over) {
  data_.pressPosition = data_.position;
  data_.delta = {};
  data_.eligibleForClick = true;
  data_.dragging = false;
  pressOnUI_ = over != nullptr;
  // Pressing outside the selected element (or its own children) drops the selection.
  GameObject* selectable = HandlerUp<ISelectHandler>(over);
  if (selectable != selected_.get()) SetSelected(nullptr);
  GameObject* down = HandlerUp<IPointerDownHandler>(over);
  if (down) Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  GameObject* click = HandlerUp<IPointerClickHandler>(over);
  // An object that handles only clicks is remembered too, or the release would have nothing to
  // match.
  press_ = down ? down : click;
  data_.pointerPress = press_.get();
  // Looked up apart from the press: for a button in a scroll view, press_ is the button and drag_
  // the view.
  drag_ = HandlerUp<IDragHandler>(over);
  data_.pointerDrag = drag_.get();
}

void UiSystem::HandleDrag() {
  GameObject* drag = drag_.get();
  if (!drag) return;
  if (!data_.dragging) {
    // Scales with the screen: the default 10 is 20 pixels on a screen 1920 high. Shorter moves
    // stay clicks.
    float threshold = dragThreshold * Screen::height() / 960.f;
    if ((data_.position - data_.pressPosition).magnitude() < threshold) return;
    data_.dragging = true;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    // A drag taken by a parent (a scroll view) cancels the press below it.
    if (GameObject* press = press_.get(); press && press != drag) {
      Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
      data_.eligibleForClick = false;
      // Forgotten here so that the release does not send a second OnPointerUp.
      press_ = nullptr;
      data_.pointerPress = nullptr;
    }
  }
  // Read again because OnBeginDrag may have destroyed the object. The frame that begins a drag
  // also sends its first OnDrag.
  if (GameObject* d = drag_.get()) Send<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void UiSystem::HandleRelease(GameObject* over) {
  GameObject* press = press_.get();
  if (press) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  GameObject* click = HandlerUp<IPointerClickHandler>(over);
  // Press and release must find the same object: down on one button and up on another gives the
  // first its up and no click.
  if (press && click == press && data_.eligibleForClick) {
    ++data_.clickCount;
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  if (GameObject* d = drag_.get(); d && data_.dragging)
    Send<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  press_ = nullptr;
  drag_ = nullptr;
  data_.pointerPress = data_.pointerDrag = nullptr;
  data_.dragging = false;
}

void UiSystem::UpdateHover(GameObject* over) {
  std::vector<GameObject*> now = ChainOf(over);
  std::vector<GameObject*> before;
  for (const Ref<GameObject>& r : hovered_)
    if (GameObject* o = r.get()) before.push_back(o);
  if (now == before) return;
  // Updated before the events, so handlers that ask for hovered() get the new element. Going from
  // icon, button, panel to label, panel sends exit to icon then button, enter to label, and
  // nothing to the panel they share.
  hovered_.clear();
  for (GameObject* o : now) hovered_.push_back(o);
  for (GameObject* o : before)
    if (!Contains(now, o)) Send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (!Contains(before, *it))
      Send<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

// ---- scripted presses -------------------------------------------------------------

bool UiSystem::Press(const std::string& objectPath) {
  // Only checks and queues: true means the element is active now, and the press itself runs in
  // BeginFrame.
  World* w = World::Current();
  GameObject* o = w ? w->Find(objectPath) : nullptr;
  if (!o || !o->activeInHierarchy()) return false;
  pressQueue_.push_back(objectPath);
  return true;
}

void UiSystem::RunQueuedPresses() {
  std::vector<std::string> queue;
  // Presses queued by a handler land in the emptied list and wait for the next frame.
  queue.swap(pressQueue_);
  for (const std::string& path : queue) {
    // Found again by path, since an earlier press may have closed it or changed the scene.
    GameObject* o = World::Current() ? World::Current()->Find(path) : nullptr;
    if (!o || !o->activeInHierarchy()) {
      Log::Write(LogLevel::Warning, "press: no active element " + path);
      continue;
    }
    // A press where the element is: down, up and click on it, whatever covers it.
    PointerEventData saved = data_;
    if (auto* rt = o->GetComponent<RectTransform>()) {
      Rect r = rt->screenRect();
      // The middle of the element: x 100 and width 40 give 120.
      data_.position = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    HandlePress(o);
    UpdateHover(o);
    HandleRelease(o);
    UpdateHover(nullptr);
    overUI_ = true;
    pressOnUI_ = false;
    // Puts the real pointer's place back, so the next frame's delta does not include the jump to
    // the element.
    data_.position = saved.position;
  }
}

}  // namespace engine
