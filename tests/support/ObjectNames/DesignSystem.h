/*
 * Collects the objectNames of parts inside the design system's controls, such as a label, an icon,
 * a spinner or a track. Because these parts are found within one control, short generic strings
 * like "label" or "icon" only single out a part inside that control, not across the window. Most
 * constants name one part each. The four prefixes at the end take a 0-based index with no
 * separator.
 */
#pragma once

// objectNames of the parts inside the design system's controls, found within one control.
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::DesignSystem {
// The entries are listed in alphabetical order.
inline constexpr char actions[] = "actions";
inline constexpr char bar[] = "bar";
inline constexpr char bottomRule[] = "bottomRule";
inline constexpr char box[] = "box";
inline constexpr char brandBar[] = "brandBar";
inline constexpr char caption[] = "caption";
inline constexpr char check[] = "check";
inline constexpr char code[] = "code";
inline constexpr char codeArea[] = "codeArea";
inline constexpr char codeSpinner[] = "codeSpinner";
inline constexpr char content[] = "content";
inline constexpr char currentNumber[] = "currentNumber";
inline constexpr char decreaseButton[] = "decreaseButton";
inline constexpr char dot[] = "dot";
inline constexpr char duration[] = "duration";
inline constexpr char eyebrow[] = "eyebrow";
inline constexpr char face[] = "face";
inline constexpr char headline[] = "headline";
inline constexpr char helper[] = "helper";
inline constexpr char icon[] = "icon";
inline constexpr char increaseButton[] = "increaseButton";
inline constexpr char indicatorFrame[] = "indicatorFrame";
inline constexpr char infoIcon[] = "infoIcon";
inline constexpr char infoText[] = "infoText";
inline constexpr char input[] = "input";
inline constexpr char knob[] = "knob";
inline constexpr char label[] = "label";
inline constexpr char loadingDots[] = "loadingDots";
inline constexpr char logo[] = "logo";
inline constexpr char mascotLayer[] = "mascotLayer";
inline constexpr char message[] = "message";
inline constexpr char nextPage[] = "nextPage";
inline constexpr char number[] = "number";
inline constexpr char outline[] = "outline";
inline constexpr char panel[] = "panel";
inline constexpr char previewArea[] = "previewArea";
inline constexpr char previousPage[] = "previousPage";
inline constexpr char prompt[] = "prompt";
inline constexpr char remaining[] = "remaining";
inline constexpr char revealButton[] = "revealButton";
inline constexpr char revealIcon[] = "revealIcon";
inline constexpr char sessionTimer[] = "sessionTimer";
inline constexpr char slab[] = "slab";
inline constexpr char soleCaption[] = "soleCaption";
inline constexpr char sparkle[] = "sparkle";
inline constexpr char spinner[] = "spinner";
inline constexpr char status[] = "status";
inline constexpr char stepBar[] = "stepBar";
inline constexpr char tick[] = "tick";
inline constexpr char tickBox[] = "tickBox";
inline constexpr char time[] = "time";
inline constexpr char title[] = "title";
inline constexpr char topRule[] = "topRule";
inline constexpr char total[] = "total";
inline constexpr char track[] = "track";
inline constexpr char trailingIcon[] = "trailingIcon";
inline constexpr char value[] = "value";
inline constexpr char version[] = "version";

// Items a Repeater numbers from 0: the prefix, then the index (see ObjectNames::numbered).
inline constexpr char pagePrefix[] = "page";
inline constexpr char rowPrefix[] = "row";
// segmentPrefix with index 1 gives "segment1", the same text Result's photoSegment spells out
// directly, and index 0 gives its liveSegment.
inline constexpr char segmentPrefix[] = "segment";
// This holds the same "star" text as Rating's starPrefix. Rating numbers its stars 1 to 5, so the
// first star there is "star1", not the "star0" a 0-based index would give.
inline constexpr char starPrefix[] = "star";
} // namespace ObjectNames::DesignSystem
