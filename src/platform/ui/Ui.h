// The interface toolkit in one include, and how its parts fit together.
//
// An interface is a tree of scene objects under a root Canvas; every object
// of it has a RectTransform (anchors, pivot, size, anchored position) and
// some of them a Graphic (Image, RawImage, Text) or a control (Button,
// Toggle, Slider, InputField, ScrollRect). Layout groups arrange children
// built at run time. Scenes bind control actions to game operations by name
// (UiEvent.h); game code finds elements by object path as usual.
//
// Each frame, at the start (UiSystem): typed text reaches the focused field,
// canvases are laid out, the pointer is hit-tested from the topmost canvas
// down and pointer events are delivered (EventSystem.h), scripted presses
// run, and Input learns whether the pointer is over the interface. At the
// end (Renderer): each root canvas, a ScreenLayer, lays out again and draws.
//
// Device culture (numbers, the Spanish-or-not language) is in Culture.h.
#pragma once

#include "platform/ui/BarChart.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Culture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiSystem.h"
