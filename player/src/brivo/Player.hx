package brivo;

import brivo.Config;
import brivo.Ui;
import flash.display.Loader;
import flash.display.Shape;
import flash.display.Sprite;
import flash.display.StageAlign;
import flash.display.StageDisplayState;
import flash.display.StageScaleMode;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.events.KeyboardEvent;
import flash.events.MouseEvent;
import flash.events.NetStatusEvent;
import flash.events.SecurityErrorEvent;
import flash.media.SoundTransform;
import flash.media.Video;
import flash.net.NetConnection;
import flash.net.NetStream;
import flash.net.URLLoader;
import flash.net.URLRequest;
import flash.text.TextField;
import flash.text.TextFormat;

/**
 * The web player of a skin. It reads videoplayer.xml from its own folder and plays the
 * playlist. The look of a skin (where the playlist sits, whether the bar lies over the video,
 * bar height, corner rounding, a title strip) is fixed when the skin's movie is compiled;
 * everything else comes from the settings file.
 */
class Player {
	static var PLAYLIST:String = define(haxe.macro.Compiler.getDefine("playlist"), "right");
	static var BAR:String = define(haxe.macro.Compiler.getDefine("bar"), "below");
	static var BAR_H:Int = Std.parseInt(define(haxe.macro.Compiler.getDefine("barh"), "30"));
	static var RADIUS:Int = Std.parseInt(define(haxe.macro.Compiler.getDefine("radius"), "4"));
	static var TITLEBAR:Bool = define(haxe.macro.Compiler.getDefine("titlebar"), "0") == "1";

	static function define(v:String, def:String):String {
		return v == null || v == "" ? def : v;
	}

	/** Seconds without a byte of a video before it counts as not found. */
	static inline var LOAD_TIMEOUT = 8.0;

	static function main() {
		new Player();
	}

	var root:Sprite;
	var stage:flash.display.Stage;
	var cfg:Config;
	var baseUrl:String;
	var movieUrl:String;
	var eventHandler:String;

	// display tree
	var background = new Shape();
	var titleBar = new Sprite();
	var titleText:TextField;
	var screen = new Sprite();
	var screenBg = new Shape();
	var video:Video;
	var poster:Loader;
	var descStrip = new Sprite();
	var descTitle:TextField;
	var descComment:TextField;
	var message = new Sprite();
	var messageText:TextField;
	var messageIcon = new Sprite();
	var messageGlyph = new Shape();
	var copyright = new Sprite();
	var bar = new Sprite();
	var playlist:Playlist;
	var playlistShown = true;
	var buttons:Map<String, IconButton> = new Map();
	var seekBar = new Sprite();
	var volumeBar = new Sprite();
	var timeText:TextField;
	var timeHint = "";
	var seekWidth = 0.0;

	// geometry of the screen area
	var sw = 0.0;
	var sh = 0.0;

	// playback
	var nc:NetConnection;
	var ns:NetStream;
	var current = -1;
	var playing = false; // a stream is open and not paused
	var started = false; // playback began at least once (click to play done)
	var finished = false; // the playlist ran out
	var duration = 0.0;
	var videoW = 0;
	var videoH = 0;
	var streamEnded = false;
	var lastTime = -1.0;
	var stalledSince = 0.0;
	var volume = 50;
	var muted = false;
	var playMode = 0;
	var played:Map<Int, Bool> = new Map();
	var seeking = false;
	var descUntil = 0.0;
	var crClock = 0.0;
	var errorShown = false;
	var gotData = false;
	var playStarted = 0.0;
	var soundLocked = false; // auto play began silent: the browser waits for a click to allow sound

	function new() {
		root = flash.Lib.current;
		stage = root.stage;
		stage.scaleMode = StageScaleMode.NO_SCALE;
		stage.align = StageAlign.TOP_LEFT;
		var params:Dynamic = root.loaderInfo.parameters;
		// Variables may also arrive in the movie's own address, where anyone can write them:
		// the page function must be a plain name and the settings file a relative path.
		eventHandler = Reflect.field(params, "onevent");
		if (eventHandler != null && !~/^[A-Za-z_][A-Za-z0-9_]{0,63}$/.match(eventHandler))
			eventHandler = null;
		var url = root.loaderInfo.url;
		var q = url.indexOf("?");
		if (q >= 0)
			url = url.substr(0, q);
		baseUrl = url.substr(0, url.lastIndexOf("/") + 1);
		movieUrl = url;
		var xmlName:String = Reflect.field(params, "xml");
		if (xmlName == null || xmlName == "" || xmlName.indexOf(":") >= 0 || StringTools.startsWith(xmlName, "/")
			|| StringTools.startsWith(xmlName, "\\"))
			xmlName = "videoplayer.xml";
		var xmlUrl = resolve(xmlName);
		if (StringTools.startsWith(xmlUrl, "http"))
			xmlUrl += (xmlUrl.indexOf("?") >= 0 ? "&" : "?") + "t=" + Date.now().getTime();
		var loader = new URLLoader();
		loader.addEventListener(Event.COMPLETE, function(_) {
			var c:Config;
			try {
				c = Config.parse(loader.data);
			} catch (e:Dynamic) {
				c = new Config();
			}
			build(c);
		});
		var fail = function(_) build(new Config());
		loader.addEventListener(IOErrorEvent.IO_ERROR, fail);
		loader.addEventListener(SecurityErrorEvent.SECURITY_ERROR, fail);
		loader.load(new URLRequest(xmlUrl));
	}

	/** Turns a path of the settings file into an address, relative to the movie's folder. */
	function resolve(path:String):String {
		if (path.indexOf("://") > 0 || StringTools.startsWith(path, "/"))
			return path;
		var parts = path.split("/");
		for (i in 0...parts.length)
			parts[i] = StringTools.urlEncode(StringTools.urlDecode(parts[i]));
		return baseUrl + parts.join("/");
	}

	/** Only web addresses and relative paths may be opened: never script or data URLs. */
	static function safeUrl(u:String):Bool {
		var l = StringTools.trim(u).toLowerCase();
		var colon = l.indexOf(":");
		if (colon < 0)
			return true;
		var slash = l.indexOf("/");
		if (slash >= 0 && slash < colon)
			return true;
		return StringTools.startsWith(l, "http:") || StringTools.startsWith(l, "https:") || StringTools.startsWith(l, "mailto:");
	}

	function emit(name:String, ?a:Dynamic, ?b:Dynamic) {
		if (eventHandler == null || eventHandler == "" || !flash.external.ExternalInterface.available)
			return;
		try {
			flash.external.ExternalInterface.call(eventHandler, name, a, b);
		} catch (e:Dynamic) {}
	}

	// ---- building the interface ----------------------------------------------------------------

	function build(c:Config) {
		cfg = c;
		volume = cfg.volume;
		muted = cfg.mute;
		playMode = cfg.playMode;
		root.addChild(background);

		if (TITLEBAR) {
			titleText = Ui.label(13, Ui.contrast(cfg.colors[0].value), true);
			titleText.htmlText = "";
			titleText.text = cfg.title + (cfg.author != "" ? "  \u2014  " + cfg.author : "");
			titleText.x = 10;
			titleBar.addChild(titleText);
			root.addChild(titleBar);
		}

		root.addChild(screen);
		screen.addChild(screenBg);
		poster = new Loader();
		poster.contentLoaderInfo.addEventListener(Event.COMPLETE, function(_) layoutScreen());
		poster.contentLoaderInfo.addEventListener(IOErrorEvent.IO_ERROR, function(_) {});
		screen.addChild(poster);
		video = new Video(320, 240);
		video.smoothing = true;
		video.visible = false;
		screen.addChild(video);
		buildDesc();
		buildMessage();
		buildCopyright();
		screen.buttonMode = true;
		screen.addEventListener(MouseEvent.CLICK, function(_) onScreenClick());

		buildBar();
		root.addChild(bar);

		var overlayList = PLAYLIST == "overlay";
		playlist = new Playlist(cfg, resolve, overlayList);
		playlist.onSelect = function(i) {
			if (overlayList)
				showPlaylist(false);
			playItem(i);
		};
		playlist.onClose = function() showPlaylist(false);
		playlistShown = !overlayList && cfg.items.length > 0;
		root.addChild(playlist);
		Tooltip.install(root);

		nc = new NetConnection();
		nc.connect(null);

		stage.addEventListener(Event.RESIZE, function(_) layout());
		stage.addEventListener(Event.ENTER_FRAME, function(_) tick());
		stage.addEventListener(KeyboardEvent.KEY_DOWN, onKey);
		stage.addEventListener(MouseEvent.MOUSE_MOVE, function(_) {
			Tooltip.place();
			if (BAR == "overlay" && !bar.visible) {
				bar.visible = true;
				layout();
			}
		});
		stage.addEventListener(Event.MOUSE_LEAVE, function(_) {
			Tooltip.hide();
			if (BAR == "overlay" && playing) {
				bar.visible = false;
			}
		});
		layout();
		emit("ready", cfg.items.length, cfg.title);

		if (cfg.items.length == 0) {
			// Nothing to play is not an error of a video: the player just names itself.
			showIdleTitle();
			return;
		}
		if (cfg.autoPlay) {
			soundLocked = !soundAllowed();
			playItem(firstIndex());
			if (soundLocked)
				showMessage(cfg.caption("Mute"), "mute");
		} else {
			current = firstIndex();
			playlist.setCurrent(current);
			loadPoster(current);
			showIdleTitle();
			// Without the message the first picture waits alone; a click on it still plays.
			if (cfg.showClickToPlay)
				showMessage(cfg.caption("ClickToPlay"), "play");
			emit("clicktoplay", cfg.showClickToPlay ? cfg.caption("ClickToPlay") : "");
		}
	}

	function buildDesc() {
		descTitle = Ui.label(13, 0xFFFFFF, true);
		descComment = Ui.label(11, 0xFFFFFF);
		descComment.alpha = 0.85;
		descStrip.addChild(descTitle);
		descStrip.addChild(descComment);
		descStrip.mouseEnabled = false;
		descStrip.mouseChildren = false;
		descStrip.visible = false;
		screen.addChild(descStrip);
	}

	function buildMessage() {
		messageText = Ui.label(16, 0xFFFFFF, true);
		messageGlyph.x = messageGlyph.y = -16;
		messageIcon.addChild(messageGlyph);
		message.addChild(messageIcon);
		message.addChild(messageText);
		message.mouseEnabled = false;
		message.mouseChildren = false;
		message.visible = false;
		screen.addChild(message);
	}

	function buildCopyright() {
		if (!cfg.crEnable)
			return;
		copyright.alpha = cfg.crOpacity / 100;
		if (cfg.crLogo != "") {
			var logo = new Loader();
			logo.contentLoaderInfo.addEventListener(Event.COMPLETE, function(_) layoutScreen());
			logo.contentLoaderInfo.addEventListener(IOErrorEvent.IO_ERROR, function(_) {});
			logo.load(new URLRequest(resolve(cfg.crLogo)));
			copyright.addChild(logo);
		} else {
			var t = new TextField();
			t.selectable = false;
			t.mouseEnabled = false;
			t.autoSize = flash.text.TextFieldAutoSize.LEFT;
			var f = new TextFormat(cfg.fontFace, cfg.fontSize, cfg.fontColor, cfg.fontBold, cfg.fontItalic, cfg.fontUnderline);
			t.defaultTextFormat = f;
			t.text = cfg.crMessage;
			copyright.addChild(t);
		}
		if (cfg.crUrl != "" && safeUrl(cfg.crUrl)) {
			copyright.buttonMode = true;
			copyright.useHandCursor = true;
			copyright.mouseChildren = false;
			copyright.addEventListener(MouseEvent.CLICK, function(e:MouseEvent) {
				e.stopPropagation();
				flash.Lib.getURL(new URLRequest(cfg.crUrl), "_blank");
			});
		} else {
			copyright.mouseEnabled = false;
			copyright.mouseChildren = false;
		}
		copyright.visible = !cfg.crBetween;
		screen.addChild(copyright);
	}

	function buildBar() {
		var fg = cfg.colors[1].value;
		var s = Math.max(16, BAR_H - 6);
		var add = function(name:String, icon:String, hint:String, f:Void->Void) {
			var b = new IconButton(icon, hint, s, fg, fg, RADIUS, f);
			buttons.set(name, b);
			bar.addChild(b);
		};
		add("prev", "prev", cfg.caption("Prev"), function() playItem(step(-1)));
		add("play", "play", cfg.caption("Play"), togglePlay);
		add("stop", "stop", cfg.caption("Stop"), stopPlayback);
		add("next", "next", cfg.caption("Next"), function() playItem(step(1)));
		add("mode", "mode" + playMode, modeHint(), cycleMode);
		add("mute", "sound", cfg.caption("Mute"), toggleMute);
		add("playlist", "playlist", cfg.caption("Playlist"), function() showPlaylist(!playlistShown));
		if (cfg.showFullScreen)
			add("fullscreen", "fullscreen", cfg.caption("FullScreenBtn"), toggleFullScreen);

		seekBar.buttonMode = true;
		bar.addChild(seekBar);
		var seekAt = function(e:MouseEvent) {
			if (ns == null || duration <= 0 || trackWidth() <= 0)
				return;
			var frac = Math.max(0, Math.min(1, seekBar.mouseX / trackWidth()));
			ns.seek(frac * duration);
			lastTime = -1;
			streamEnded = false;
		};
		seekBar.addEventListener(MouseEvent.MOUSE_DOWN, function(e:MouseEvent) {
			e.stopPropagation();
			seeking = true;
			seekAt(e);
		});
		stage.addEventListener(MouseEvent.MOUSE_UP, function(_) seeking = false);
		seekBar.addEventListener(MouseEvent.MOUSE_MOVE, function(e:MouseEvent) if (seeking) seekAt(e));
		seekBar.addEventListener(MouseEvent.ROLL_OVER, function(_) Tooltip.show(cfg.caption("Progress")));
		seekBar.addEventListener(MouseEvent.ROLL_OUT, function(_) Tooltip.hide());

		volumeBar.buttonMode = true;
		bar.addChild(volumeBar);
		var volumeAt = function(e:MouseEvent) {
			setVolume(Std.int(Math.round(100 * Math.max(0, Math.min(1, volumeBar.mouseX / 50)))));
			if (muted)
				toggleMute();
		};
		var dragging = false;
		volumeBar.addEventListener(MouseEvent.MOUSE_DOWN, function(e:MouseEvent) {
			e.stopPropagation();
			dragging = true;
			volumeAt(e);
		});
		stage.addEventListener(MouseEvent.MOUSE_UP, function(_) dragging = false);
		volumeBar.addEventListener(MouseEvent.MOUSE_MOVE, function(e:MouseEvent) if (dragging) volumeAt(e));
		volumeBar.addEventListener(MouseEvent.ROLL_OVER, function(_) Tooltip.show(cfg.caption("Volume") + " " + volume + "%"));
		volumeBar.addEventListener(MouseEvent.ROLL_OUT, function(_) Tooltip.hide());

		timeText = Ui.label(11, fg);
		var timeBox = new Sprite();
		timeBox.addChild(timeText);
		timeBox.name = "time";
		timeBox.addEventListener(MouseEvent.ROLL_OVER, function(_) Tooltip.show(timeHint));
		timeBox.addEventListener(MouseEvent.ROLL_OUT, function(_) Tooltip.hide());
		bar.addChild(timeBox);
		bar.addEventListener(MouseEvent.CLICK, function(e:MouseEvent) e.stopPropagation());
	}

	function modeHint():String {
		var names = [cfg.caption("PlayModeAll"), cfg.caption("PlayModeNone"), cfg.caption("PlayModeShuffle")];
		return cfg.caption("PlayMode") + " " + names[playMode];
	}

	// ---- layout -----------------------------------------------------------------------------------

	function layout() {
		var W = stage.stageWidth, H = stage.stageHeight;
		if (W <= 0 || H <= 0)
			return;
		var g = background.graphics;
		g.clear();
		// The page always embeds the movie transparent; whether the page may show through the
		// player background is the settings' choice.
		Ui.rect(g, 0, 0, W, H, cfg.colors[3].value, cfg.wmodeTransparent ? cfg.colors[3].alpha : 1.0);

		var top = 0.0;
		if (TITLEBAR) {
			var th = 26;
			titleBar.graphics.clear();
			Ui.rect(titleBar.graphics, 0, 0, W, th, cfg.colors[0].value, cfg.colors[0].alpha);
			titleText.y = (th - titleText.height) / 2;
			top = th + 1;
		}
		var barOver = BAR == "overlay";
		var barH = BAR_H;
		var side = PLAYLIST == "right" || PLAYLIST == "left";
		var showSide = playlistShown && PLAYLIST != "overlay";
		var pw = side && showSide ? Math.min(W * 0.4, (cfg.thumbWidth > 0 ? cfg.thumbWidth : 64) + 190) : 0;
		var ph = PLAYLIST == "bottom" && showSide ? Math.min(H * 0.42, 26 + 2.5 * ((cfg.thumbHeight > 0 ? cfg.thumbHeight : 48) + 10)) : 0;
		var colX = PLAYLIST == "left" ? pw : 0;
		var colW = W - pw;
		var colH = H - top - ph;
		sw = colW;
		sh = barOver ? colH : colH - barH;
		screen.x = colX;
		screen.y = top;
		bar.x = colX;
		bar.y = top + colH - barH;
		layoutBar(colW, barH);

		playlist.visible = playlistShown;
		if (PLAYLIST == "overlay") {
			var ow = Math.min(sw * 0.7, (cfg.thumbWidth > 0 ? cfg.thumbWidth : 64) + 210);
			playlist.x = colX + sw - ow;
			playlist.y = top;
			playlist.resize(ow, barOver ? sh - barH : sh);
		} else if (side) {
			playlist.x = PLAYLIST == "left" ? 0 : W - pw;
			playlist.y = top;
			playlist.resize(pw, H - top);
		} else {
			playlist.x = 0;
			playlist.y = H - ph;
			playlist.resize(W, ph);
		}
		layoutScreen();
	}

	function layoutBar(w:Float, h:Float) {
		var g = bar.graphics;
		g.clear();
		Ui.rect(g, 0, 0, w, h, cfg.colors[0].value, cfg.colors[0].alpha);
		var s = Math.max(16, h - 6);
		var pad = (h - s) / 2;
		var x = pad + 2;
		var compact = w < 420;
		var left = compact ? ["prev", "play", "next"] : ["prev", "play", "stop", "next"];
		for (k in buttons.keys())
			buttons.get(k).visible = false;
		for (name in left) {
			var b = buttons.get(name);
			b.visible = true;
			b.x = x;
			b.y = pad;
			x += s + 2;
		}
		var right = ["mute"];
		var rx = w - pad - 2;
		var place = function(name:String) {
			var b = buttons.get(name);
			if (b == null)
				return;
			b.visible = true;
			rx -= s;
			b.x = rx;
			b.y = pad;
			rx -= 2;
		};
		place("fullscreen");
		if (cfg.items.length > 0)
			place("playlist");
		if (!compact)
			place("mode");
		rx -= 54;
		volumeBar.x = rx;
		volumeBar.y = (h - 8) / 2;
		drawVolume();
		rx -= 4;
		for (n in right)
			place(n);
		var timeBox = bar.getChildByName("time");
		updateTime();
		var tw = timeText.visible ? timeText.width : 0;
		timeBox.x = rx - tw - 4;
		timeBox.y = (h - timeText.height) / 2;
		var seekW = timeBox.x - x - 10;
		seekBar.x = x + 4;
		seekBar.y = (h - 10) / 2;
		seekBar.visible = seekW > 20;
		seekWidth = Math.max(0, seekW);
		drawSeek();
	}

	function trackWidth():Float {
		return seekWidth;
	}

	function layoutScreen() {
		var g = screenBg.graphics;
		g.clear();
		Ui.rect(g, 0, 0, sw, sh, cfg.colors[2].value, cfg.colors[2].alpha);

		// The video: fitted to the area keeping its aspect, or at its own size when asked.
		var vw = videoW > 0 ? videoW : (current >= 0 && cfg.items[current].width > 0 ? cfg.items[current].width : 320);
		var vh = videoH > 0 ? videoH : (current >= 0 && cfg.items[current].height > 0 ? cfg.items[current].height : 240);
		var scale = cfg.resizeVideo ? Math.min(sw / vw, sh / vh) : Math.min(1.0, Math.min(sw / vw, sh / vh));
		video.width = vw * scale;
		video.height = vh * scale;
		video.x = (sw - video.width) / 2;
		video.y = (sh - video.height) / 2;

		if (poster.content != null) {
			poster.scaleX = poster.scaleY = 1;
			Playlist.fitInto(poster, sw, sh);
		}

		// Description strip across the top of the video.
		descTitle.x = descComment.x = 10;
		descTitle.y = 6;
		descComment.y = descTitle.y + descTitle.height;
		descComment.width = Math.max(10, sw - 20);
		var dg = descStrip.graphics;
		dg.clear();
		Ui.rect(dg, 0, 0, sw, descComment.y + descComment.height + 6, 0x000000, 0.55);

		// Centred message with its icon.
		var mg = messageIcon.graphics;
		mg.clear();
		messageGlyph.graphics.clear();
		var iconName = messageIcon.name;
		var r = 26.0;
		if (iconName != null && iconName != "" && iconName != "none") {
			Ui.rect(mg, -r, -r, 2 * r, 2 * r, cfg.colors[0].value, 0.85, r);
			Ui.icon(messageGlyph.graphics, iconName, 32, cfg.colors[1].value);
		}
		var hasIcon = iconName != null && iconName != "" && iconName != "none";
		messageIcon.x = sw / 2;
		messageIcon.y = sh / 2 - (messageText.text != "" && hasIcon ? 14 : 0);
		messageText.x = (sw - messageText.width) / 2;
		messageText.y = hasIcon ? messageIcon.y + r + 6 : (sh - messageText.height) / 2;
		var tg = message.graphics;
		tg.clear();
		if (messageText.text != "")
			Ui.rect(tg, messageText.x - 8, messageText.y - 2, messageText.width + 16, messageText.height + 4, 0x000000, 0.5, 4);

		// Copyright label or logo at its corner.
		if (copyright.numChildren > 0) {
			var cw = copyright.width, ch = copyright.height;
			var m = cfg.crMargin;
			var bottomInset = BAR == "overlay" && bar.visible ? BAR_H : 0;
			copyright.x = switch (cfg.crAlignH) {
				case 0: m;
				case 1: (sw - cw) / 2;
				default: sw - cw - m;
			}
			copyright.y = switch (cfg.crAlignV) {
				case 0: m;
				case 1: (sh - ch) / 2;
				default: sh - bottomInset - ch - m;
			}
		}
	}

	function drawSeek() {
		var g = seekBar.graphics;
		g.clear();
		var w = trackWidth();
		if (w <= 0)
			return;
		var fg = cfg.colors[1].value;
		Ui.rect(g, 0, 0, w, 10, 0, 0.001); // generous hit area
		Ui.rect(g, 0, 3, w, 4, fg, 0.3, 2);
		if (ns != null && ns.bytesTotal > 0)
			Ui.rect(g, 0, 3, w * Math.min(1, ns.bytesLoaded / ns.bytesTotal), 4, fg, 0.3, 2);
		var t = ns != null ? ns.time : 0;
		var frac = duration > 0 ? Math.max(0, Math.min(1, t / duration)) : 0;
		Ui.rect(g, 0, 3, w * frac, 4, fg, 1, 2);
		Ui.rect(g, w * frac - 4, 1, 8, 8, fg, 1, 4);
	}

	function drawVolume() {
		var g = volumeBar.graphics;
		g.clear();
		var fg = cfg.colors[1].value;
		Ui.rect(g, 0, -4, 50, 16, 0, 0.001);
		Ui.rect(g, 0, 2, 50, 4, fg, 0.3, 2);
		Ui.rect(g, 0, 2, muted ? 0 : volume / 2, 4, fg, 1, 2);
		var b = buttons.get("mute");
		if (b != null) {
			b.iconName = muted ? "mute" : "sound";
		}
	}

	function updateTime() {
		var t = ns != null ? ns.time : 0.0;
		var total = duration > 0 ? duration : (current >= 0 ? cfg.items[current].time : 0);
		var parts = [];
		var hints = [];
		if (cfg.showElapsed) {
			parts.push(Ui.formatTime(t));
			hints.push(cfg.caption("TimeElapse") + " " + Ui.formatTime(t));
		}
		if (cfg.showRemain) {
			// Rounded up, so that elapsed and remaining add up to the total.
			var left = Math.ceil(Math.max(0, total - t));
			parts.push("-" + Ui.formatTime(left));
			hints.push(cfg.caption("TimeRemain") + " " + Ui.formatTime(left));
		}
		var text = parts.join("  ");
		if (cfg.showTotal) {
			text += (text != "" ? " / " : "") + Ui.formatTime(total);
			hints.push(cfg.caption("TimeTotal") + " " + Ui.formatTime(total));
		}
		timeText.visible = text != "";
		timeText.text = text;
		timeHint = hints.join("  \u00B7  ");
	}

	// ---- messages ------------------------------------------------------------------------------------

	function showMessage(text:String, icon:String) {
		messageText.text = text == null ? "" : text;
		messageIcon.name = icon == null ? "none" : icon;
		message.visible = messageText.text != "" || icon != null;
		layoutScreen();
	}

	function hideMessage() {
		message.visible = false;
	}

	function showDescription() {
		if (!cfg.showDesc || current < 0)
			return;
		var it = cfg.items[current];
		descTitle.text = it.title;
		descComment.text = it.comment;
		layoutScreen();
		descStrip.visible = it.title != "" || it.comment != "";
		descStrip.alpha = 1;
		descUntil = haxe.Timer.stamp() + 5;
	}

	/** Before the first video and after the last, skins without a title strip name the player. */
	function showIdleTitle() {
		if (TITLEBAR || (cfg.title == "" && cfg.author == ""))
			return;
		descTitle.text = cfg.title;
		descComment.text = cfg.author;
		layoutScreen();
		descStrip.visible = true;
		descStrip.alpha = 1;
		descUntil = Math.POSITIVE_INFINITY;
	}

	function loadPoster(i:Int) {
		if (i < 0 || cfg.items[i].thumb == "")
			return;
		try {
			poster.load(new URLRequest(resolve(cfg.items[i].thumb)));
			poster.visible = true;
		} catch (e:Dynamic) {}
	}

	// ---- playback ---------------------------------------------------------------------------------

	function firstIndex():Int {
		return playMode == Config.MODE_SHUFFLE ? Std.random(cfg.items.length) : 0;
	}

	/** The item before or after the current one, for the buttons and the keys. */
	function step(dir:Int):Int {
		var n = cfg.items.length;
		if (n == 0)
			return -1;
		if (playMode == Config.MODE_SHUFFLE && n > 1 && dir > 0) {
			var i = current;
			while (i == current)
				i = Std.random(n);
			return i;
		}
		return ((current < 0 ? 0 : current) + dir + n) % n;
	}

	/** What follows when a video ends by itself, or -1 to stop. */
	function following():Int {
		var n = cfg.items.length;
		switch (playMode) {
			case Config.MODE_STOP_AFTER_CURRENT:
				return cfg.loop ? current : -1;
			case Config.MODE_SHUFFLE:
				var left = [for (i in 0...n) if (!played.exists(i)) i];
				if (left.length == 0) {
					if (!cfg.loop)
						return -1;
					played = new Map();
					left = [for (i in 0...n) if (i != current || n == 1) i];
				}
				return left[Std.random(left.length)];
			default:
				if (current + 1 < n)
					return current + 1;
				return cfg.loop ? 0 : -1;
		}
	}

	function closeStream() {
		if (ns != null) {
			ns.removeEventListener(NetStatusEvent.NET_STATUS, onStatus);
			try {
				ns.close();
			} catch (e:Dynamic) {}
			ns = null;
		}
		video.attachNetStream(null);
		video.clear();
	}

	function playItem(i:Int) {
		if (i < 0 || i >= cfg.items.length)
			return;
		closeStream();
		current = i;
		played.set(i, true);
		started = true;
		finished = false;
		streamEnded = false;
		errorShown = false;
		gotData = false;
		playStarted = haxe.Timer.stamp();
		lastTime = -1;
		stalledSince = haxe.Timer.stamp();
		duration = cfg.items[i].time;
		videoW = cfg.items[i].width;
		videoH = cfg.items[i].height;
		playlist.setCurrent(i);
		ns = new NetStream(nc);
		ns.bufferTime = 1;
		var self = this;
		ns.client = {
			onMetaData: function(m:Dynamic) self.onMetaData(m),
			onPlayStatus: function(m:Dynamic) {
				if (m != null && m.code == "NetStream.Play.Complete")
					self.onEnded();
			},
			onCuePoint: function(_) {},
			onXMPData: function(_) {},
			onImageData: function(_) {},
			onTextData: function(_) {}
		};
		ns.addEventListener(NetStatusEvent.NET_STATUS, onStatus);
		ns.addEventListener(IOErrorEvent.IO_ERROR, function(_) onVideoError());
		applySound();
		video.attachNetStream(ns);
		video.visible = true;
		poster.visible = false;
		showMessage(cfg.caption("Loading"), null);
		playing = true;
		buttons.get("play").iconName = "pause";
		buttons.get("play").hint = cfg.caption("Pause");
		try {
			ns.play(resolve(cfg.items[i].url));
		} catch (e:Dynamic) {
			onVideoError();
			return;
		}
		showDescription();
		layoutScreen();
		emit("play", i, cfg.items[i].title);
	}

	function onMetaData(m:Dynamic) {
		if (m == null)
			return;
		gotData = true;
		var d:Float = m.duration;
		if (d > 0)
			duration = d;
		var w:Float = m.width, h:Float = m.height;
		if (w > 0 && h > 0) {
			videoW = Std.int(w);
			videoH = Std.int(h);
		}
		layoutScreen();
	}

	function onStatus(e:NetStatusEvent) {
		var code:String = e.info.code;
		switch (code) {
			case "NetStream.Play.StreamNotFound", "NetStream.Play.Failed", "NetStream.Play.FileStructureInvalid", "NetStream.Play.NoSupportedTrackFound":
				onVideoError();
			case "NetStream.Buffer.Full", "NetStream.Play.Start":
				// Some runtimes report a full buffer for every chunk: treat it as "data is here".
				if (code == "NetStream.Buffer.Full") {
					gotData = true;
					if (!errorShown && message.visible && messageIcon.name == "none")
						hideMessage();
				}
			case "NetStream.Play.Stop":
				streamEnded = true;
			case "NetStream.Buffer.Empty":
				if (streamEnded)
					onEnded();
			default:
		}
	}

	function onVideoError() {
		if (errorShown)
			return;
		errorShown = true;
		var failed = current;
		emit("error", failed, cfg.items[failed].url);
		closeStream();
		playing = false;
		showMessage(cfg.caption("VideoError"), null);
		// A broken item does not stop the playlist: move on after a moment.
		haxe.Timer.delay(function() {
			if (current == failed && errorShown && playMode != Config.MODE_STOP_AFTER_CURRENT && cfg.items.length > 1)
				playItem(step(1));
		}, 3000);
	}

	function onEnded() {
		if (ns == null || !playing)
			return;
		var ended = current;
		emit("end", ended);
		var next = following();
		if (next >= 0) {
			playItem(next);
			return;
		}
		playing = false;
		finished = true;
		ns.pause();
		buttons.get("play").iconName = "play";
		buttons.get("play").hint = cfg.caption("Play");
		showMessage(cfg.caption("Replay"), "replay");
		showIdleTitle();
		emit("finished", ended);
	}

	function togglePlay() {
		if (current < 0 && cfg.items.length > 0)
			current = firstIndex();
		if (ns == null || finished) {
			if (finished && playMode != Config.MODE_STOP_AFTER_CURRENT)
				played = new Map();
			playItem(finished && playMode == Config.MODE_ALL ? 0 : current);
			return;
		}
		if (playing) {
			ns.pause();
			playing = false;
			buttons.get("play").iconName = "play";
			buttons.get("play").hint = cfg.caption("Play");
			showMessage("", "play");
			showDescription();
			emit("pause", current);
		} else {
			ns.resume();
			playing = true;
			stalledSince = haxe.Timer.stamp();
			buttons.get("play").iconName = "pause";
			buttons.get("play").hint = cfg.caption("Pause");
			hideMessage();
			emit("resume", current);
		}
	}

	function stopPlayback() {
		if (ns == null)
			return;
		ns.pause();
		ns.seek(0);
		playing = false;
		lastTime = -1;
		buttons.get("play").iconName = "play";
		buttons.get("play").hint = cfg.caption("Play");
		showMessage("", "play");
		emit("stop", current);
	}

	function onScreenClick() {
		if (cfg.items.length == 0)
			return;
		stage.focus = stage;
		if (soundLocked) {
			// This click is what the browser waited for: the runtime starts the sound, and the
			// visitor, who asked for sound, keeps the video running.
			soundLocked = false;
			if (!errorShown)
				hideMessage();
			applySound();
			emit("unmute", current);
			return;
		}
		if (playlistShown && PLAYLIST == "overlay") {
			showPlaylist(false);
			return;
		}
		togglePlay();
	}

	function cycleMode() {
		playMode = (playMode + 1) % 3;
		played = new Map();
		if (current >= 0)
			played.set(current, true);
		var b = buttons.get("mode");
		b.iconName = "mode" + playMode;
		b.hint = modeHint();
		Tooltip.show(b.hint);
	}

	function toggleMute() {
		muted = !muted;
		applySound();
		drawVolume();
		emit("mute", muted);
	}

	function setVolume(v:Int) {
		volume = Config.clamp(v, 0, 100);
		applySound();
		drawVolume();
		Tooltip.show(cfg.caption("Volume") + " " + volume + "%");
	}

	function applySound() {
		var level = muted ? 0.0 : volume / 100;
		if (ns != null)
			ns.soundTransform = new SoundTransform(level);
		// The browser runtime ignores the stream's transform (and the mixer's); the volume of its
		// own page element works, on a 40 dB scale, so the movie sets that as well.
		if (!flash.external.ExternalInterface.available)
			return;
		var v = level < 0.01 ? 0.0 : 1 + Math.log(level) / Math.log(10) / 2;
		try {
			flash.external.ExternalInterface.call(RUNTIME_VOLUME, movieUrl, v);
		} catch (e:Dynamic) {}
	}

	/**
	 * Sets the volume of the runtime element that shows this movie (the only one, or the one whose
	 * address is the movie's); later, since the runtime is busy running the movie during the call.
	 */
	static inline var RUNTIME_VOLUME = "function(u,v){var l=document.querySelectorAll('ruffle-object,ruffle-embed,ruffle-player');"
		+ "for(var i=0;i<l.length;i++){var e=l[i],d=e.getAttribute('data')||e.getAttribute('src')||'';"
		+ "try{d=new URL(d,document.baseURI).href.split('?')[0]}catch(x){}"
		+ "if(l.length==1||d==u)(function(e){setTimeout(function(){e.volume=v},0)})(e)}}";

	/** Whether the page may start sound without a click: false under the browsers' usual autoplay policy. */
	static inline var SOUND_ALLOWED = "function(){try{var C=window.AudioContext||window.webkitAudioContext;if(!C)return true;"
		+ "var c=new C(),r=c.state=='running';c.close();return r}catch(e){return true}}";

	function soundAllowed():Bool {
		if (!flash.external.ExternalInterface.available)
			return true;
		try {
			return flash.external.ExternalInterface.call(SOUND_ALLOWED) != false;
		} catch (e:Dynamic) {
			return true;
		}
	}

	function toggleFullScreen() {
		if (!cfg.showFullScreen)
			return;
		try {
			stage.displayState = stage.displayState == StageDisplayState.NORMAL ? StageDisplayState.FULL_SCREEN : StageDisplayState.NORMAL;
		} catch (e:Dynamic) {}
	}

	function showPlaylist(on:Bool) {
		if (cfg.items.length == 0)
			on = false;
		playlistShown = on;
		if (on && PLAYLIST == "overlay")
			root.setChildIndex(playlist, root.numChildren - 2);
		layout();
	}

	function onKey(e:KeyboardEvent) {
		switch (e.keyCode) {
			case 32: togglePlay();
			case 37, 39:
				if (ns != null && duration > 0) {
					var t = Math.max(0, Math.min(duration - 0.5, ns.time + (e.keyCode == 37 ? -5 : 5)));
					ns.seek(t);
					lastTime = -1;
					streamEnded = false;
				}
			case 38: setVolume(volume + 10);
			case 40: setVolume(volume - 10);
			case 77: toggleMute(); // M
			case 70: toggleFullScreen(); // F
			case 78: playItem(step(1)); // N
			case 80: playItem(step(-1)); // P
			default:
		}
	}

	function tick() {
		var now = haxe.Timer.stamp();
		if (ns != null && playing) {
			var t = ns.time;
			if (!gotData && (t > 0 || ns.bytesLoaded > 0))
				gotData = true;
			// Some runtimes report no status at all for a file that cannot be fetched.
			if (!gotData && now - playStarted > LOAD_TIMEOUT) {
				onVideoError();
				return;
			}
			if (t > 0 && t != lastTime) {
				if (!errorShown && message.visible && messageIcon.name == "none")
					hideMessage();
				lastTime = t;
				stalledSince = now;
			}
			// Runtimes differ in the end-of-stream notices they send: a stream whose time
			// reached its duration, or that stopped advancing after its data ran out, is over.
			if (duration > 0 && t >= duration - 0.15 && now - stalledSince > 0.3)
				onEnded();
			else if (streamEnded && now - stalledSince > 1.0)
				onEnded();
			else if (duration > 0 && t > 0 && t >= duration - 1.0 && now - stalledSince > 1.5)
				onEnded();
		}
		if (descStrip.visible && playing && now > descUntil) {
			descStrip.alpha -= 0.05;
			if (descStrip.alpha <= 0)
				descStrip.visible = false;
		}
		if (cfg.crEnable && cfg.crBetween && copyright.numChildren > 0) {
			// Hidden for Interval seconds, then shown for Duration seconds, over and over.
			crClock += 1 / Math.max(1, stage.frameRate);
			var period = Math.max(1, cfg.crInterval + cfg.crDuration);
			copyright.visible = (crClock % period) >= Math.max(0, cfg.crInterval);
		}
		if (bar.visible) {
			drawSeek();
			var before = timeText.width;
			updateTime();
			if (timeText.width != before)
				layoutBar(sw, BAR_H);
		}
	}
}
