#pragma once
class QMouseEvent;
class QWidget;

// How the colour wheel's disc and strip follow the mouse: a left press inside
// an editable pane begins a drag and picks; a press while not editable is
// ignored (a drag already begun goes on); moves pick while the drag lasts and
// the left button alone is held.

// Updates `dragging` for a press; true when the press picks.
bool GQUIPanePressPicks(const QWidget& pane, const QMouseEvent& event, bool editable,
                        bool& dragging);
// True when a move picks.
bool GQUIPaneMovePicks(bool dragging);
