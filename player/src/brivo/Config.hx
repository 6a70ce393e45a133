package brivo;

/** One colour of the skin: RGB and opacity (0..1). */
typedef Paint = {value:Int, alpha:Float};

/** One playlist entry as the player needs it. */
typedef Item = {
	title:String,
	comment:String,
	url:String,
	thumb:String,
	time:Int,
	width:Int,
	height:Int,
	remote:Bool
};

/**
 * Everything videoplayer.xml tells the player. Values start at the authoring tool's defaults
 * and each one the file states replaces its default, read with the same lenient rules the tool
 * uses when it writes the file (exact "Yes", "0x"RRGGBB, alignment names), so a hand-edited
 * file behaves in the player as it does in the tool.
 */
class Config {
	public var playerWidth = 0;
	public var playerHeight = 0;
	public var screenWidth = 0;
	public var screenHeight = 0;
	public var thumbWidth = 0;
	public var thumbHeight = 0;

	public var title = "My Flash Video Player";
	public var author = "YourCompany Inc.";

	public static inline var MODE_ALL = 0;
	public static inline var MODE_STOP_AFTER_CURRENT = 1;
	public static inline var MODE_SHUFFLE = 2;

	public var playMode = MODE_ALL;
	public var autoPlay = true;
	public var loop = true;
	public var mute = false;
	public var volume = 50;

	public var resizeVideo = true;
	public var showElapsed = true;
	public var showRemain = false;
	public var showTotal = true;
	public var showFullScreen = true;
	public var showClickToPlay = true;
	public var showDesc = true;

	public var crEnable = true;
	public var crMessage = "Copyright YourCompany.com";
	public var crLogo = "";
	public var crOpacity = 25;
	public var crUrl = "http://www.yourcompany.com";
	public var crAlignH = 2;
	public var crAlignV = 2;
	public var crMargin = 5;
	public var crBetween = false;
	public var crInterval = 10;
	public var crDuration = 4;

	/** Primary (control bar), secondary (icons, progress, highlights), screen, player background. */
	public var colors:Array<Paint> = [
		{value: 0xDDDDDD, alpha: 1.0},
		{value: 0x0000CC, alpha: 1.0},
		{value: 0x333333, alpha: 1.0},
		{value: 0x000000, alpha: 1.0}
	];
	public var wmodeTransparent = true;

	public var fontFace = "Arial";
	public var fontSize = 12;
	public var fontColor = 0xFFFFFF;
	public var fontBold = false;
	public var fontItalic = false;
	public var fontUnderline = false;

	public var captions:Map<String, String> = [
		"Loading" => "Loading...", "Play" => "Play", "Pause" => "Pause", "Stop" => "Stop",
		"Prev" => "Previous Video", "Next" => "Next Video", "Volume" => "Volume", "Mute" => "Mute",
		"Progress" => "Progress", "TimeElapse" => "Elapsed", "TimeRemain" => "Remaining",
		"TimeTotal" => "Total", "Playlist" => "Show Playlist", "PlaylistTitle" => "Playlist",
		"PlaylistClose" => "Close", "PlayMode" => "PlayMode:", "PlayModeNone" => "None",
		"PlayModeAll" => "Normal", "PlayModeShuffle" => "Shuffle", "Replay" => "Replay",
		"VideoError" => "FLV Error", "FullScreenBtn" => "Full Screen", "ClickToPlay" => "Click To Play"
	];

	public var items:Array<Item> = [];

	public function new() {}

	public function caption(key:String):String {
		var c = captions.get(key);
		return c == null ? key : c;
	}

	/** Reads a videoplayer.xml text; throws only when the text is not XML at all. */
	public static function parse(text:String):Config {
		var c = new Config();
		var doc = Xml.parse(stripBom(text));
		var root = firstElement(doc, "VideoPlayer");
		if (root == null)
			return c;
		var player = child(root, "Player");
		if (player != null)
			c.readPlayer(player);
		c.items = readVideos(root);
		return c;
	}

	function readPlayer(player:Xml) {
		var info = child(player, "Information");
		if (info != null) {
			playerWidth = int(info, "PlayerWidth", playerWidth);
			playerHeight = int(info, "PlayerHeight", playerHeight);
			screenWidth = int(info, "ScreenWidth", screenWidth);
			screenHeight = int(info, "ScreenHeight", screenHeight);
			thumbWidth = int(info, "ThumbWidth", thumbWidth);
			thumbHeight = int(info, "ThumbHeight", thumbHeight);
		}
		var setting = child(player, "Setting");
		if (setting != null) {
			var t = child(setting, "Text");
			if (t != null) {
				title = section(t, "Title", title);
				author = section(t, "Author", author);
			}
			var p = child(setting, "Play");
			if (p != null) {
				playMode = switch (plain(p, "PlayMode", "")) {
					case "StopAfterCurrent": MODE_STOP_AFTER_CURRENT;
					case "Shuffle": MODE_SHUFFLE;
					default: MODE_ALL;
				}
				autoPlay = yesNo(p, "IsAutoPlay", autoPlay);
				loop = yesNo(p, "IsLoop", loop);
			}
			var s = child(setting, "Sound");
			if (s != null) {
				mute = yesNo(s, "IsMute", mute);
				volume = clamp(int(s, "Volume", volume), 0, 100);
			}
			var d = child(setting, "Display");
			if (d != null) {
				resizeVideo = yesNo(d, "ResizeVideo", resizeVideo);
				showElapsed = yesNo(d, "ShowElapseTime", showElapsed);
				showRemain = yesNo(d, "ShowRemainTime", showRemain);
				showTotal = yesNo(d, "ShowTotalTime", showTotal);
				showFullScreen = yesNo(d, "ShowFullScreen", showFullScreen);
				showClickToPlay = yesNo(d, "ShowClickToPlay", showClickToPlay);
				showDesc = yesNo(d, "ShowCurrentVideoDesc", showDesc);
			}
			var r = child(setting, "Copyright");
			if (r != null) {
				crEnable = yesNo(r, "Enable", crEnable);
				crMessage = section(r, "Message", crMessage);
				crLogo = section(r, "Logo", crLogo);
				crOpacity = clamp(int(r, "Opacity", crOpacity), 0, 100);
				crUrl = section(r, "Url", crUrl);
				crAlignH = align(plain(r, "AlignHorz", ""), "Left", "Center");
				crAlignV = align(plain(r, "AlignVert", ""), "Top", "Middle");
				crMargin = int(r, "Margin", crMargin);
				crBetween = yesNo(r, "ShowBetweenIntervals", crBetween);
				crInterval = int(r, "Interval", crInterval);
				crDuration = int(r, "Duration", crDuration);
			}
		}
		var style = child(player, "Style");
		if (style != null) {
			for (e in style.elements()) {
				if (e.nodeName != "Color")
					continue;
				var id = parseInt(plain(e, "Id", ""));
				if (id == null || id < 1 || id > 4)
					continue;
				var paint = colors[id - 1];
				paint.value = color(e, "Value", paint.value);
				paint.alpha = clamp(int(e, "Opacity", Std.int(paint.alpha * 100)), 0, 100) / 100;
			}
			wmodeTransparent = yesNo(style, "WModeTransparent", wmodeTransparent);
			var f = child(style, "CopyrightMessage");
			if (f != null) {
				fontFace = section(f, "Face", fontFace);
				fontSize = clamp(int(f, "Size", fontSize), 4, 96);
				fontColor = color(f, "Color", fontColor);
				fontBold = yesNo(f, "Bold", fontBold);
				fontItalic = yesNo(f, "Italic", fontItalic);
				fontUnderline = yesNo(f, "Underline", fontUnderline);
			}
		}
		var cap = child(player, "Caption");
		if (cap != null) {
			for (key in captions.keys())
				captions.set(key, section(cap, key, captions.get(key)));
		}
	}

	static function readVideos(root:Xml):Array<Item> {
		var byId = new Map<Int, Item>();
		var ids:Array<Int> = [];
		var videos = child(root, "Videos");
		if (videos == null)
			return [];
		for (v in videos.elements()) {
			if (v.nodeName != "Video")
				continue;
			var id = parseInt(plain(v, "Id", ""));
			if (id == null)
				id = 0;
			var url = slashes(section(v, "Url", ""));
			var item:Item = {
				title: section(v, "Title", ""),
				comment: section(v, "Comment", ""),
				url: url,
				thumb: slashes(section(v, "Thumbs", "")),
				time: int(v, "Time", 0),
				width: int(v, "Width", 0),
				height: int(v, "Height", 0),
				remote: yesNo(v, "VideoRemote", false) || url.indexOf("://") > 0
			};
			// A later entry with the same id replaces the earlier one in its place.
			if (!byId.exists(id))
				ids.push(id);
			byId.set(id, item);
		}
		ids.sort(function(a, b) return a - b);
		var list = [];
		for (id in ids) {
			var it = byId.get(id);
			if (it.url != "")
				list.push(it);
		}
		return list;
	}

	// ---- value readers -------------------------------------------------------------------

	static function stripBom(s:String):String {
		return (s.length > 0 && s.charCodeAt(0) == 0xFEFF) ? s.substr(1) : s;
	}

	public static function firstElement(parent:Xml, name:String):Xml {
		for (e in parent.elements())
			if (e.nodeName == name)
				return e;
		return null;
	}

	static inline function child(parent:Xml, name:String):Xml {
		return firstElement(parent, name);
	}

	/** Character data of an element; CDATA sections win over the whitespace around them. */
	static function textOf(e:Xml):String {
		var cdata = new StringBuf();
		var pcdata = new StringBuf();
		var sawCData = false;
		for (n in e) {
			if (n.nodeType == Xml.CData) {
				sawCData = true;
				cdata.add(n.nodeValue);
			} else if (n.nodeType == Xml.PCData) {
				pcdata.add(n.nodeValue);
			}
		}
		return sawCData ? cdata.toString() : StringTools.trim(pcdata.toString());
	}

	static function plain(parent:Xml, name:String, def:String):String {
		var e = child(parent, name);
		if (e == null)
			return def;
		var t = textOf(e);
		return t == "" ? def : t;
	}

	static function section(parent:Xml, name:String, def:String):String {
		var e = child(parent, name);
		return e == null ? def : textOf(e);
	}

	static function parseInt(s:String):Null<Int> {
		s = StringTools.trim(s);
		if (!~/^[+-]?[0-9]{1,10}$/.match(s))
			return null;
		var f = Std.parseFloat(s);
		if (f > 2147483647 || f < -2147483648)
			return null;
		return Std.int(f);
	}

	static function int(parent:Xml, name:String, def:Int):Int {
		var v = parseInt(plain(parent, name, ""));
		return v == null ? def : v;
	}

	static function yesNo(parent:Xml, name:String, def:Bool):Bool {
		var t = plain(parent, name, "");
		return t == "" ? def : t == "Yes";
	}

	static function color(parent:Xml, name:String, def:Int):Int {
		var t = plain(parent, name, "");
		if (t.length < 8)
			return def;
		var hex = t.substr(2, 6);
		if (!~/^[0-9A-Fa-f]{6}$/.match(hex))
			return def;
		return Std.parseInt("0x" + hex);
	}

	static function align(t:String, first:String, middle:String):Int {
		return t == first ? 0 : (t == middle ? 1 : 2);
	}

	static function slashes(s:String):String {
		return StringTools.replace(s, "\\", "/");
	}

	public static function clamp(v:Int, lo:Int, hi:Int):Int {
		return v < lo ? lo : (v > hi ? hi : v);
	}
}
