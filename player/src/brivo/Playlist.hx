package brivo;

import brivo.Config;
import brivo.Ui;
import flash.display.Loader;
import flash.display.Shape;
import flash.display.Sprite;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.events.MouseEvent;
import flash.net.URLRequest;
import flash.text.TextField;

/** The playlist panel: a header and one row per item (thumbnail, title, comment, duration). */
class Playlist extends Sprite {
	public var onSelect:Int->Void;
	public var onClose:Void->Void;

	var cfg:Config;
	var resolve:String->String;
	var header = new Sprite();
	var headerText:TextField;
	var closeButton:IconButton;
	var rows = new Sprite();
	var rowsMask = new Shape();
	var scrollBar = new Shape();
	var rowSprites:Array<Sprite> = [];
	var current = -1;
	var w = 0.0;
	var h = 0.0;
	var rowH = 0.0;
	var thumbW = 0.0;
	var thumbH = 0.0;
	var scroll = 0.0;
	var textColor:Int;
	var withClose:Bool;

	static inline var HEADER_H = 26;

	public function new(cfg:Config, resolve:String->String, withClose:Bool) {
		super();
		this.cfg = cfg;
		this.resolve = resolve;
		this.withClose = withClose;
		textColor = Ui.contrast(cfg.colors[3].value);
		thumbW = cfg.thumbWidth > 0 ? cfg.thumbWidth : 64;
		thumbH = cfg.thumbHeight > 0 ? cfg.thumbHeight : 48;
		rowH = thumbH + 10;
		addChild(rows);
		addChild(rowsMask);
		rows.mask = rowsMask;
		addChild(scrollBar);
		addChild(header);
		headerText = Ui.label(12, Ui.contrast(cfg.colors[0].value), true);
		headerText.text = cfg.caption("PlaylistTitle") + " (" + cfg.items.length + ")";
		headerText.x = 8;
		header.addChild(headerText);
		if (withClose) {
			closeButton = new IconButton("close", cfg.caption("PlaylistClose"), 20, cfg.colors[1].value, cfg.colors[1].value, 3, function() {
				if (onClose != null)
					onClose();
			});
			header.addChild(closeButton);
		}
		for (i in 0...cfg.items.length)
			rowSprites.push(makeRow(i, cfg.items[i]));
		addEventListener(MouseEvent.MOUSE_WHEEL, function(e:MouseEvent) {
			scrollBy(-e.delta * rowH / 3);
		});
	}

	function makeRow(index:Int, item:Item):Sprite {
		var row = new Sprite();
		row.buttonMode = true;
		row.useHandCursor = true;
		row.mouseChildren = false;
		var thumb = new Sprite();
		thumb.x = 6;
		thumb.y = 5;
		Ui.rect(thumb.graphics, 0, 0, thumbW, thumbH, textColor, 0.12);
		row.addChild(thumb);
		if (item.thumb != "") {
			var loader = new Loader();
			loader.contentLoaderInfo.addEventListener(Event.COMPLETE, function(_) {
				fitInto(loader, thumbW, thumbH);
			});
			loader.contentLoaderInfo.addEventListener(IOErrorEvent.IO_ERROR, function(_) {});
			try {
				loader.load(new URLRequest(resolve(item.thumb)));
			} catch (e:Dynamic) {}
			thumb.addChild(loader);
		}
		var title = Ui.label(12, textColor, true);
		title.name = "title";
		title.autoSize = flash.text.TextFieldAutoSize.NONE;
		title.text = item.title != "" ? item.title : item.url.substr(item.url.lastIndexOf("/") + 1);
		title.x = thumbW + 12;
		title.y = 3;
		title.height = 18;
		row.addChild(title);
		var comment = Ui.label(11, textColor);
		comment.name = "comment";
		comment.autoSize = flash.text.TextFieldAutoSize.NONE;
		comment.wordWrap = true;
		comment.alpha = 0.75;
		comment.text = item.comment;
		comment.x = thumbW + 12;
		comment.y = 20;
		comment.height = Math.max(16, thumbH - 14);
		row.addChild(comment);
		var time = Ui.label(11, textColor);
		time.name = "time";
		time.alpha = 0.75;
		time.text = item.time > 0 ? Ui.formatTime(item.time) : "";
		row.addChild(time);
		row.addEventListener(MouseEvent.CLICK, function(e:MouseEvent) {
			e.stopPropagation();
			if (onSelect != null)
				onSelect(index);
		});
		row.addEventListener(MouseEvent.ROLL_OVER, function(_) drawRow(index, true));
		row.addEventListener(MouseEvent.ROLL_OUT, function(_) drawRow(index, false));
		rows.addChild(row);
		return row;
	}

	public static function fitInto(obj:flash.display.DisplayObject, w:Float, h:Float) {
		var ow = obj.width / obj.scaleX, oh = obj.height / obj.scaleY;
		if (ow <= 0 || oh <= 0)
			return;
		var s = Math.min(w / ow, h / oh);
		obj.scaleX = obj.scaleY = s;
		obj.x = (w - ow * s) / 2;
		obj.y = (h - oh * s) / 2;
	}

	function drawRow(i:Int, hover:Bool) {
		var row = rowSprites[i];
		var g = row.graphics;
		g.clear();
		var sel = i == current;
		Ui.rect(g, 0, 0, w, rowH, cfg.colors[1].value, sel ? 0.45 : (hover ? 0.2 : 0.001));
		g.beginFill(textColor, 0.12);
		g.drawRect(0, rowH - 1, w, 1);
		g.endFill();
	}

	public function setCurrent(i:Int) {
		var old = current;
		current = i;
		if (old >= 0 && old < rowSprites.length)
			drawRow(old, false);
		if (i >= 0 && i < rowSprites.length) {
			drawRow(i, false);
			// Keep the playing item in view.
			var top = i * rowH, viewH = h - HEADER_H;
			if (top < scroll)
				scrollTo(top);
			else if (top + rowH > scroll + viewH)
				scrollTo(top + rowH - viewH);
		}
	}

	public function resize(width:Float, height:Float) {
		w = width;
		h = height;
		var g = graphics;
		g.clear();
		Ui.rect(g, 0, 0, w, h, cfg.colors[3].value, Math.max(cfg.colors[3].alpha, withClose ? 0.9 : 0));
		var hg = header.graphics;
		hg.clear();
		Ui.rect(hg, 0, 0, w, HEADER_H, cfg.colors[0].value, cfg.colors[0].alpha);
		headerText.y = (HEADER_H - headerText.height) / 2;
		if (closeButton != null) {
			closeButton.x = w - 24;
			closeButton.y = 3;
		}
		rows.y = HEADER_H;
		rowsMask.graphics.clear();
		Ui.rect(rowsMask.graphics, 0, HEADER_H, w, Math.max(0, h - HEADER_H), 0, 1);
		for (i in 0...rowSprites.length) {
			var row = rowSprites[i];
			row.y = i * rowH;
			var title:TextField = cast row.getChildByName("title");
			var comment:TextField = cast row.getChildByName("comment");
			var time:TextField = cast row.getChildByName("time");
			time.x = w - time.width - 8;
			time.y = 4;
			title.width = Math.max(10, time.x - title.x - 4);
			comment.width = Math.max(10, w - comment.x - 8);
			drawRow(i, false);
		}
		scrollTo(scroll);
	}

	function scrollBy(d:Float) {
		scrollTo(scroll + d);
	}

	function scrollTo(v:Float) {
		var viewH = h - HEADER_H;
		var total = rowSprites.length * rowH;
		scroll = Math.max(0, Math.min(v, total - viewH));
		rows.y = HEADER_H - scroll;
		var g = scrollBar.graphics;
		g.clear();
		if (total > viewH && viewH > 0) {
			var barH = Math.max(16, viewH * viewH / total);
			Ui.rect(g, w - 4, HEADER_H + (viewH - barH) * scroll / (total - viewH), 3, barH, textColor, 0.4, 1);
		}
	}
}
