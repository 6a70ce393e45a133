import brivo.Ui;
import flash.display.Shape;
import flash.display.Sprite;
import flash.display.StageAlign;
import flash.display.StageScaleMode;
import flash.events.Event;
import flash.events.MouseEvent;
import flash.events.NetStatusEvent;
import flash.media.Video;
import flash.net.NetConnection;
import flash.net.NetStream;
import flash.text.TextField;

/**
 * The small movie that shows one video: the authoring tool's side panel and the single-video
 * preview hand it videopath, width and height. A click pauses and resumes; at the end the
 * video waits on its last frame and a click plays it again.
 */
class MiniPlayer {
	var stage:flash.display.Stage;
	var video:Video;
	var ns:NetStream;
	var videoW:Int;
	var videoH:Int;
	var state:TextField;
	var icon = new Shape();
	var playing = false;
	var ended = false;
	var url:String;

	static function main() {
		new MiniPlayer();
	}

	function new() {
		var root = flash.Lib.current;
		stage = root.stage;
		stage.scaleMode = StageScaleMode.NO_SCALE;
		stage.align = StageAlign.TOP_LEFT;
		var p:Dynamic = root.loaderInfo.parameters;
		var path:String = Reflect.field(p, "videopath");
		videoW = positive(Reflect.field(p, "width"), 320);
		videoH = positive(Reflect.field(p, "height"), 240);
		video = new Video(videoW, videoH);
		video.smoothing = true;
		root.addChild(video);
		root.addChild(icon);
		state = Ui.label(12, 0xFFFFFF, true);
		root.addChild(state);
		var hit = new Sprite();
		root.addChild(hit);
		stage.addEventListener(Event.RESIZE, function(_) layout());
		stage.addEventListener(MouseEvent.CLICK, function(_) toggle());
		if (path == null || path == "") {
			state.text = "";
			layout();
			return;
		}
		url = toUrl(path, root.loaderInfo.url);
		var nc = new NetConnection();
		nc.connect(null);
		ns = new NetStream(nc);
		var self = this;
		ns.client = {
			onMetaData: function(m:Dynamic) {
				var w:Float = m.width, h:Float = m.height;
				if (w > 0 && h > 0) {
					self.videoW = Std.int(w);
					self.videoH = Std.int(h);
					self.layout();
				}
			},
			onPlayStatus: function(_) {},
			onCuePoint: function(_) {},
			onXMPData: function(_) {}
		};
		ns.addEventListener(NetStatusEvent.NET_STATUS, function(e:NetStatusEvent) {
			var code:String = e.info.code;
			if (code == "NetStream.Play.StreamNotFound" || code == "NetStream.Play.Failed") {
				state.text = "FLV Error";
				layout();
			} else if (code == "NetStream.Play.Stop") {
				ended = true;
			}
		});
		video.attachNetStream(ns);
		ns.play(url);
		playing = true;
		layout();
	}

	static function positive(v:Dynamic, def:Int):Int {
		var n = Std.parseInt(Std.string(v));
		return n == null || n <= 0 ? def : n;
	}

	/** A local path (Windows or POSIX) becomes a file address; anything else stays relative to the movie. */
	static function toUrl(path:String, movieUrl:String):String {
		if (path.indexOf("://") > 0)
			return path;
		var p = StringTools.replace(path, "\\", "/");
		var drive = ~/^[A-Za-z]:\//.match(p);
		if (drive || StringTools.startsWith(p, "/")) {
			var parts = p.split("/");
			for (i in 0...parts.length)
				if (!(drive && i == 0))
					parts[i] = StringTools.urlEncode(parts[i]);
			return "file://" + (drive ? "/" : "") + parts.join("/");
		}
		var q = movieUrl.indexOf("?");
		var base = q >= 0 ? movieUrl.substr(0, q) : movieUrl;
		return base.substr(0, base.lastIndexOf("/") + 1) + p;
	}

	function toggle() {
		if (ns == null)
			return;
		if (ended) {
			ended = false;
			ns.seek(0);
			ns.resume();
			playing = true;
		} else if (playing) {
			ns.pause();
			playing = false;
		} else {
			ns.resume();
			playing = true;
		}
		layout();
	}

	function layout() {
		var W = stage.stageWidth, H = stage.stageHeight;
		var g = flash.Lib.current.graphics;
		g.clear();
		Ui.rect(g, 0, 0, W, H, 0x000000, 1);
		var s = Math.min(W / videoW, H / videoH);
		video.width = videoW * s;
		video.height = videoH * s;
		video.x = (W - video.width) / 2;
		video.y = (H - video.height) / 2;
		state.x = (W - state.width) / 2;
		state.y = (H - state.height) / 2;
		icon.graphics.clear();
		if (!playing && ns != null) {
			Ui.rect(icon.graphics, 0, 0, 40, 40, 0x000000, 0.6, 20);
			Ui.icon(icon.graphics, "play", 40, 0xFFFFFF);
			icon.x = (W - 40) / 2;
			icon.y = (H - 40) / 2;
		}
	}
}
