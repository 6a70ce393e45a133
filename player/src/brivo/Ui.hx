package brivo;

import flash.display.Graphics;
import flash.display.Sprite;
import flash.events.MouseEvent;
import flash.text.TextField;
import flash.text.TextFieldAutoSize;
import flash.text.TextFormat;

/** Small drawing and text helpers shared by the player movies. */
class Ui {
	public static function label(size:Int, color:Int, bold = false, ?face:String):TextField {
		var t = new TextField();
		t.selectable = false;
		t.mouseEnabled = false;
		t.autoSize = TextFieldAutoSize.LEFT;
		t.defaultTextFormat = new TextFormat(face == null ? "_sans" : face, size, color, bold);
		return t;
	}

	/** Black or white, whichever reads better on the given background. */
	public static function contrast(bg:Int):Int {
		var r = (bg >> 16) & 255, g = (bg >> 8) & 255, b = bg & 255;
		return (0.299 * r + 0.587 * g + 0.114 * b) > 150 ? 0x111111 : 0xF4F4F4;
	}

	public static function rect(g:Graphics, x:Float, y:Float, w:Float, h:Float, color:Int, alpha:Float, radius = 0.0) {
		g.beginFill(color, alpha);
		if (radius > 0)
			g.drawRoundRect(x, y, w, h, radius * 2, radius * 2);
		else
			g.drawRect(x, y, w, h);
		g.endFill();
	}

	public static function formatTime(seconds:Float):String {
		if (!(seconds >= 0) || seconds == Math.POSITIVE_INFINITY)
			seconds = 0;
		var s = Std.int(seconds);
		var h = Std.int(s / 3600);
		var m = Std.int((s % 3600) / 60);
		var sec = s % 60;
		var mm = (h > 0 && m < 10 ? "0" : "") + m;
		return (h > 0 ? h + ":" : "") + mm + ":" + (sec < 10 ? "0" : "") + sec;
	}

	/** Draws one of the control icons centred in a box of size s. */
	public static function icon(g:Graphics, name:String, s:Float, color:Int) {
		var c = s / 2;
		var u = s / 16; // one unit of the 16-unit icon grid
		g.beginFill(color, 1);
		switch (name) {
			case "play":
				g.moveTo(c - 4 * u, c - 5 * u);
				g.lineTo(c + 5 * u, c);
				g.lineTo(c - 4 * u, c + 5 * u);
			case "pause":
				g.drawRect(c - 4 * u, c - 5 * u, 3 * u, 10 * u);
				g.drawRect(c + 1 * u, c - 5 * u, 3 * u, 10 * u);
			case "stop":
				g.drawRect(c - 4 * u, c - 4 * u, 8 * u, 8 * u);
			case "prev":
				g.drawRect(c - 5 * u, c - 5 * u, 2 * u, 10 * u);
				g.moveTo(c + 5 * u, c - 5 * u);
				g.lineTo(c - 3 * u, c);
				g.lineTo(c + 5 * u, c + 5 * u);
			case "next":
				g.drawRect(c + 3 * u, c - 5 * u, 2 * u, 10 * u);
				g.moveTo(c - 5 * u, c - 5 * u);
				g.lineTo(c + 3 * u, c);
				g.lineTo(c - 5 * u, c + 5 * u);
			case "sound", "mute":
				g.drawRect(c - 6 * u, c - 2 * u, 3 * u, 4 * u);
				g.moveTo(c - 3 * u, c - 2 * u);
				g.lineTo(c + 1 * u, c - 6 * u);
				g.lineTo(c + 1 * u, c + 6 * u);
				g.lineTo(c - 3 * u, c + 2 * u);
				g.endFill();
				g.lineStyle(Math.max(1, 1.5 * u), color);
				if (name == "sound") {
					g.moveTo(c + 3 * u, c - 3 * u);
					g.curveTo(c + 5 * u, c, c + 3 * u, c + 3 * u);
					g.moveTo(c + 5 * u, c - 5 * u);
					g.curveTo(c + 8 * u, c, c + 5 * u, c + 5 * u);
				} else {
					g.moveTo(c + 3 * u, c - 3 * u);
					g.lineTo(c + 7 * u, c + 3 * u);
					g.moveTo(c + 7 * u, c - 3 * u);
					g.lineTo(c + 3 * u, c + 3 * u);
				}
				g.lineStyle();
				return;
			case "playlist":
				for (i in 0...3) {
					g.drawRect(c - 6 * u, c - 5 * u + i * 4 * u, 2 * u, 2 * u);
					g.drawRect(c - 3 * u, c - 5 * u + i * 4 * u, 9 * u, 2 * u);
				}
			case "fullscreen":
				g.endFill();
				g.lineStyle(Math.max(1, 1.5 * u), color);
				var a = 6 * u, b = 3 * u;
				g.moveTo(c - a, c - b); g.lineTo(c - a, c - a); g.lineTo(c - b, c - a);
				g.moveTo(c + b, c - a); g.lineTo(c + a, c - a); g.lineTo(c + a, c - b);
				g.moveTo(c + a, c + b); g.lineTo(c + a, c + a); g.lineTo(c + b, c + a);
				g.moveTo(c - b, c + a); g.lineTo(c - a, c + a); g.lineTo(c - a, c + b);
				g.lineStyle();
				return;
			case "mode0": // play all: one long arrow
				g.drawRect(c - 6 * u, c - 1 * u, 9 * u, 2 * u);
				g.moveTo(c + 2 * u, c - 4 * u); g.lineTo(c + 6 * u, c); g.lineTo(c + 2 * u, c + 4 * u);
			case "mode1": // stop after current: arrow into a bar
				g.drawRect(c - 6 * u, c - 1 * u, 6 * u, 2 * u);
				g.moveTo(c - 1 * u, c - 4 * u); g.lineTo(c + 3 * u, c); g.lineTo(c - 1 * u, c + 4 * u);
				g.drawRect(c + 4 * u, c - 5 * u, 2 * u, 10 * u);
			case "mode2": // shuffle: crossing arrows
				g.endFill();
				g.lineStyle(Math.max(1, 1.5 * u), color);
				g.moveTo(c - 6 * u, c - 4 * u); g.lineTo(c + 4 * u, c + 4 * u);
				g.moveTo(c - 6 * u, c + 4 * u); g.lineTo(c + 4 * u, c - 4 * u);
				g.lineStyle();
				g.beginFill(color, 1);
				g.moveTo(c + 3 * u, c - 6 * u); g.lineTo(c + 7 * u, c - 5 * u); g.lineTo(c + 5 * u, c - 2 * u);
				g.moveTo(c + 3 * u, c + 6 * u); g.lineTo(c + 7 * u, c + 5 * u); g.lineTo(c + 5 * u, c + 2 * u);
			case "replay":
				g.endFill();
				g.lineStyle(Math.max(1, 2 * u), color);
				g.moveTo(c + 5 * u, c);
				g.curveTo(c + 5 * u, c + 5 * u, c, c + 5 * u);
				g.curveTo(c - 5 * u, c + 5 * u, c - 5 * u, c);
				g.curveTo(c - 5 * u, c - 5 * u, c, c - 5 * u);
				g.lineStyle();
				g.beginFill(color, 1);
				g.moveTo(c, c - 8 * u); g.lineTo(c + 4 * u, c - 5 * u); g.lineTo(c, c - 2 * u);
			case "close":
				g.endFill();
				g.lineStyle(Math.max(1, 2 * u), color);
				g.moveTo(c - 4 * u, c - 4 * u); g.lineTo(c + 4 * u, c + 4 * u);
				g.moveTo(c + 4 * u, c - 4 * u); g.lineTo(c - 4 * u, c + 4 * u);
				g.lineStyle();
				return;
		}
		g.endFill();
	}
}

/** A square bar button drawing an icon; its hint is the caption the settings give it. */
class IconButton extends Sprite {
	public var hint:String;
	public var iconName(default, set):String;

	var size:Float;
	var color:Int;
	var hover:Int;
	var radius:Float;
	var over = false;

	public function new(iconName:String, hint:String, size:Float, color:Int, hover:Int, radius:Float, onClick:Void->Void) {
		super();
		this.size = size;
		this.color = color;
		this.hover = hover;
		this.radius = radius;
		this.hint = hint;
		buttonMode = true;
		useHandCursor = true;
		mouseChildren = false;
		this.iconName = iconName;
		addEventListener(MouseEvent.CLICK, function(e:MouseEvent) {
			e.stopPropagation();
			onClick();
		});
		addEventListener(MouseEvent.ROLL_OVER, function(_) {
			over = true;
			redraw();
			Tooltip.show(this.hint);
		});
		addEventListener(MouseEvent.ROLL_OUT, function(_) {
			over = false;
			redraw();
			Tooltip.hide();
		});
	}

	function set_iconName(v:String):String {
		iconName = v;
		redraw();
		return v;
	}

	function redraw() {
		var g = graphics;
		g.clear();
		// A hit area the full size of the button, visible only while hovered.
		Ui.rect(g, 0, 0, size, size, hover, over ? 0.25 : 0.0, radius);
		Ui.icon(g, iconName, size, color);
	}
}

/** The one hint box of a movie; it follows the mouse while a control is hovered. */
class Tooltip {
	static var box:Sprite;
	static var text:TextField;

	public static function install(parent:Sprite) {
		box = new Sprite();
		box.mouseEnabled = false;
		box.mouseChildren = false;
		box.visible = false;
		text = Ui.label(11, 0xFFFFFF);
		text.x = 5;
		text.y = 2;
		box.addChild(text);
		parent.addChild(box);
	}

	public static function show(s:String) {
		if (box == null || s == null || s == "")
			return;
		text.text = s;
		var g = box.graphics;
		g.clear();
		Ui.rect(g, 0, 0, text.width + 10, text.height + 4, 0x000000, 0.8, 3);
		box.parent.setChildIndex(box, box.parent.numChildren - 1);
		place();
		box.visible = true;
	}

	public static function place() {
		if (box == null || box.stage == null)
			return;
		var st = box.stage;
		var x = st.mouseX + 12, y = st.mouseY - box.height - 8;
		if (x + box.width > st.stageWidth)
			x = st.stageWidth - box.width - 2;
		if (y < 0)
			y = st.mouseY + 18;
		box.x = Math.max(0, x);
		box.y = y;
	}

	public static function hide() {
		if (box != null)
			box.visible = false;
	}
}
