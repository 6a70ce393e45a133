// Full screen of the whole player, or of the video alone where a browser only offers that.
export function fullscreenSupported(video) {
  return !!(document.fullscreenEnabled || document.webkitFullscreenEnabled || video.webkitEnterFullscreen);
}

export function isFullscreen(root) {
  return (document.fullscreenElement || document.webkitFullscreenElement) === root;
}

export function toggleFullscreen(root, video) {
  if (isFullscreen(root)) return (document.exitFullscreen || document.webkitExitFullscreen).call(document);
  if (root.requestFullscreen) return root.requestFullscreen().catch(() => {});
  if (root.webkitRequestFullscreen) return root.webkitRequestFullscreen();
  if (video.webkitEnterFullscreen) return video.webkitEnterFullscreen();
  return undefined;
}

export function onFullscreenChange(f) {
  document.addEventListener('fullscreenchange', f);
  document.addEventListener('webkitfullscreenchange', f);
}
