"""The game's two languages in scene data: every text a scene or template
shows gets a Localization with its Spanish and its English, both from the
one table the game reads too (assets/data/texts.json). A text missing from
the table stops the generator, so no screen ships half in one language."""
import json
import os
import re

TABLE_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "data", "texts.json")
with open(TABLE_PATH) as _f:
    TABLE = json.load(_f)["texts"]

_MARKUP = re.compile(r"<[^>]*>")
# Components whose string fields are texts the game shows (code reads them through engine::Tr).
SHOWN_FIELDS = {"TutorialBoxTrigger": ("textToShow",)}


def needs_words(value):
    """Digits, signs and single keyboard letters read the same in both languages."""
    plain = _MARKUP.sub("", value).strip()
    return len(plain) > 1 and any(ch.isalpha() for ch in plain)


def english(spanish):
    if spanish not in TABLE:
        raise SystemExit(f"texts: \"{spanish}\" has no English in assets/data/texts.json")
    return TABLE[spanish]


def _localize_object(o):
    components = o.get("components")
    if not isinstance(components, list):
        return
    label = next((c for c in components if c.get("type") == "Text"), None)
    existing = next((c for c in components if c.get("type") == "Localization"), None)
    if existing is not None:
        spanish = existing.get("SpanishText", "")
        if needs_words(spanish):
            given = existing.get("NonSpanishText", "")
            if given and given != english(spanish):
                raise SystemExit(f"texts: \"{spanish}\" says \"{given}\" here but the table says \"{english(spanish)}\"")
            existing["NonSpanishText"] = english(spanish)
    elif label is not None and needs_words(label.get("text", "")):
        components.append({"type": "Localization", "SpanishText": label["text"],
                           "NonSpanishText": english(label["text"])})
    for c in components:
        for field in SHOWN_FIELDS.get(c.get("type"), ()):
            english(c.get(field, ""))
        for value in c.values():
            if isinstance(value, list):
                for line in value:
                    if isinstance(line, dict) and isinstance(line.get("Text"), str) and needs_words(line["Text"]):
                        english(line["Text"])  # the little hero's lines


def in_both_languages(data):
    """Adds the Localizations to a scene or template (in place) and returns it."""
    if isinstance(data, dict):
        _localize_object(data)
        for value in data.values():
            in_both_languages(value)
    elif isinstance(data, list):
        for value in data:
            in_both_languages(value)
    return data
